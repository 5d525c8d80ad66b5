/*
 * Loads the game list, keeps the allowed rows and asks for each one's gullak status, passing the
 * answers on by signal without storing them. load() feeds set_rows() and then refresh(), which
 * starts either one _fetch per game or a single _fetch_in_turn; both ask through _ask. _busy
 * covers the whole pass.
 */
#include "services/models/gullak_board.h"

#include "services/api.h"
#include "services/game_catalog.h"
#include "services/models/lobby_feed.h"

#include <QPointer>

GullakBoard::GullakBoard(QObject* parent) : QObject(parent) {}

QCoro::Task<> GullakBoard::load() {
    Api* api = Api::instance();
    if (!api) co_return;
    QPointer<GullakBoard> self(this);
    const ApiResult r = co_await api->get_json(QStringLiteral("/player/games"), QueryMap{}, true);
    if (!self) co_return;
    if (!r.ok) {
        emit load_failed(r.kind == QLatin1String("validation") ? r.first_error() : r.message);
        co_return;
    }
    set_rows(GameCatalog::lobby_rows(r.rows()));
    refresh();
}

void GullakBoard::set_rows(const QList<QVariantMap>& rows) {
    _rows.clear();
    for (const QVariantMap& row : rows)
        if (row.value(QStringLiteral("allowed")).toBool()) _rows << row;
    emit rows_changed();
}

QStringList GullakBoard::slugs() const {
    QStringList out;
    for (const QVariantMap& row : _rows) out << row.value(QStringLiteral("slug")).toString();
    return out;
}

void GullakBoard::refresh() {
    if (_busy) return;
    const QStringList all = slugs();
    // Leaves before _busy is set: with no games, no _fetch would run to clear it.
    if (all.isEmpty()) return;
    _busy = true;
    if (one_at_a_time) {
        _fetch_in_turn(all);
        return;
    }
    // Set in full before the first _fetch, since a task runs at once up to its first suspension
    // and may even finish there. With three games it goes 3, 2, 1, 0, and the last one clears
    // _busy.
    _pending = int(all.size());
    for (const QString& slug : all) _fetch(slug);
}

QCoro::Task<bool> GullakBoard::_ask(QString slug) {
    QPointer<GullakBoard> self(this);
    const QString path = LobbyFeed::game_path(slug, QStringLiteral("/gullak/status"));
    ApiResult r;
    // A slug without a path sends nothing but still returns true below, so the game counts as done
    // and the pass can end.
    if (!path.isEmpty() && Api::instance()) r = co_await Api::instance()->get_json(path, QueryMap{}, true);
    if (!self) co_return false;
    if (r.ok) {
        const QJsonValue data = r.dict().value(QStringLiteral("data"));
        emit status_arrived(slug, data.isObject() ? data.toObject() : QJsonObject());
    }
    co_return true;
}

QCoro::Task<> GullakBoard::_fetch(QString slug) {
    QPointer<GullakBoard> self(this);
    const bool stands = co_await _ask(slug);
    if (!stands || !self) co_return;
    if (--_pending <= 0) _busy = false;
}

QCoro::Task<> GullakBoard::_fetch_in_turn(QStringList slugs) {
    QPointer<GullakBoard> self(this);
    for (const QString& slug : slugs) {
        const bool stands = co_await _ask(slug);
        // The board went with its page: the pass ends here.
        if (!stands || !self) co_return;
    }
    _busy = false;
}
