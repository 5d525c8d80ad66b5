#include "screens/gullak/gullak_screen.h"

#include "engine/clock.h"
#include "services/api.h"
#include "services/game_catalog.h"
#include "services/router.h"
#include "ui/components/gloss_button.h"
#include "ui/components/gullak_jackpot.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"

#include <QGridLayout>
#include <QPointer>
#include <QUrl>

GullakScreen::GullakScreen(QWidget* parent) : PortraitScreen(parent) {
    if (Router* router = Router::instance()) router->current = QStringLiteral("gullak");
    build_layout(QStringLiteral("Gullak"), QString(), true);
    back_button = new GlossButton(QStringLiteral("‹  Lobby"), GlossButton::Look::DARK, 60, 22);
    connect(back_button, &GlossButton::clicked, this, [this]() { on_back(); });
    header->box()->insertWidget(0, back_button, 0, Qt::AlignVCenter);

    KitLabel* subtitle = UiKit::label(
        QStringLiteral("Every game fills its own gullak · when it bursts, the pool is shared among that round's players"),
        22, UiKit::TEXT_SOFT);
    subtitle->setWordWrap(true);
    body->add(subtitle);
    status_line = empty_state(QStringLiteral("Loading…"));
    body->add(status_line);
    grid = new QWidget;
    _grid_layout = new QGridLayout(grid);
    _grid_layout->setContentsMargins(0, 0, 0, 0);
    _grid_layout->setSpacing(16);
    body->add(grid);

    _arm_timer();
    _load();
}

GullakScreen::~GullakScreen() {
    if (Clock* clock = Clock::instance()) clock->cancel(_timer);
}

void GullakScreen::on_back() {
    if (Router* router = Router::instance()) router->go(QStringLiteral("lobby"));
}

void GullakScreen::_arm_timer() {
    Clock* clock = Clock::instance();
    if (!clock) return;
    _timer = clock->call_after(qint64(REFRESH_S * 1000), this, [this]() {
        _arm_timer();
        _refresh();
    });
}

QList<GullakJackpot*> GullakScreen::tiles() const {
    QList<GullakJackpot*> out;
    for (const QVariantMap& row : _rows)
        if (GullakJackpot* t = _tiles.value(row.value(QStringLiteral("slug")).toString())) out << t;
    return out;
}

QCoro::Task<> GullakScreen::_load() {
    QPointer<GullakScreen> self(this);
    const QString path = QStringLiteral("/player/games");
    const QueryMap no_query;
    const ApiResult r = co_await Api::instance()->get_json(path, no_query, true);
    if (!self) co_return;
    if (!r.ok) {
        status_line->setText(r.kind == QLatin1String("validation") ? r.first_error() : r.message);
        co_return;
    }
    show_rows(GameCatalog::lobby_rows(r.rows()));
    _refresh();
}

void GullakScreen::show_rows(const QList<QVariantMap>& rows) {
    _rows.clear();
    for (const QVariantMap& row : rows)
        if (row.value(QStringLiteral("allowed")).toBool()) _rows << row;
    for (GullakJackpot* t : std::as_const(_tiles)) delete t;
    _tiles.clear();
    int i = 0;
    for (const QVariantMap& row : std::as_const(_rows)) {
        auto* t = new GullakJackpot(row);
        _tiles.insert(t->slug(), t);
        _grid_layout->addWidget(t, i / COLUMNS, i % COLUMNS);
        ++i;
    }
    status_line->setVisible(_rows.isEmpty());
    if (_rows.isEmpty()) status_line->setText(NO_GAMES);
    UiKit::make_scrollable(grid);
}

void GullakScreen::_refresh() {
    // Passes never overlap: a tick during one is dropped.
    if (_busy) return;
    _busy = true;
    const QList<GullakJackpot*> all = tiles();
    _pending = int(all.size());
    if (_pending == 0) {
        _busy = false;
        return;
    }
    QStringList slugs;
    for (GullakJackpot* t : all) slugs << t->slug();
    for (const QString& slug : slugs) _fetch(slug);
}

QCoro::Task<> GullakScreen::_fetch(QString slug) {
    QPointer<GullakScreen> self(this);
    // The slug comes from the server: encoded, it stays one path segment.
    const QString path =
        QStringLiteral("/games/%1/gullak/status").arg(QString::fromLatin1(QUrl::toPercentEncoding(slug)));
    const QueryMap no_query;
    const ApiResult r = co_await Api::instance()->get_json(path, no_query, true);
    if (!self) co_return;
    if (r.ok) {
        const QJsonValue data = r.dict().value(QStringLiteral("data"));
        apply_status(slug, data.isObject() ? data.toObject() : QJsonObject());
    }
    if (--_pending <= 0) _busy = false;
}

void GullakScreen::apply_status(const QString& slug, const QJsonObject& status) {
    if (GullakJackpot* t = _tiles.value(slug)) t->apply_status(status);
}
