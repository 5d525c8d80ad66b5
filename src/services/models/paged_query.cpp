/*
 * Fetches a list page by page, taking its position from the meta of each reply and passing rows on
 * without keeping them. load() decides from _loading, the rule and the page counters whether to
 * ask; _generation and _again mark replies whose list has been started over.
 */
#include "services/models/paged_query.h"

#include "core/j.h"

#include <QPointer>

PagedQuery::PagedQuery(QString path, ResetRule rule, QueryFor query_for, QObject* parent)
    : QObject(parent), _path(std::move(path)), _rule(rule), _query_for(std::move(query_for)) {}

void PagedQuery::_set_loading(bool on) {
    _loading = on;
    emit loading_changed(on);
}

QCoro::Task<> PagedQuery::load(bool reset) {
    if (_loading) {
        if (!reset) co_return;  // the running load decides whether there is more
        if (_rule == ResetRule::AFTER) {
            _again = true;
            co_return;
        }
    }
    if (reset) {
        ++_generation;
        _page = 0;
        _last_page = 1;
        emit cleared();
    }
    if (_page >= _last_page && _page > 0) co_return;

    const int generation = _generation;
    const int asked = _page + 1;
    _set_loading(true);
    const QueryMap query = _query_for ? _query_for(asked) : QueryMap{{QStringLiteral("page"), asked}};
    QPointer<PagedQuery> self(this);
    Api* api = Api::instance();
    if (!api) {
        _set_loading(false);
        co_return;
    }
    const ApiResult r = co_await api->get_json(_path, query, true);
    // After a restart the newer load owns _loading, so a dropped reply leaves it alone.
    if (!self || generation != _generation) co_return;
    if (_again) {
        // What came is for the old filters: start over with the present ones.
        _again = false;
        // Cleared directly: with it still set, load(true) would only set _again and return. No
        // loading_changed(false) goes out between the two loads.
        _loading = false;
        load(true);
        co_return;
    }
    _set_loading(false);
    if (!r.ok) {
        emit failed(r);
        co_return;
    }
    const QJsonObject meta = r.meta();
    // Without meta the page asked for counts as the last one, so has_more() turns false.
    _page = int(J::num(meta, QStringLiteral("current_page"), asked));
    _last_page = int(J::num(meta, QStringLiteral("last_page"), _page));
    emit page_arrived(r.rows(), _page <= 1);
}
