#pragma once

#include "core/api_result.h"
#include "services/api.h"

#include <QJsonArray>
#include <QObject>
#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

// One paged list of the server's ("data" rows, "meta" current_page and
// last_page), asked for one page at a time. A reset starts the list over;
// what happens to a page still on its way depends on the rule.
class PagedQuery : public QObject {
    Q_OBJECT
public:
    enum class ResetRule {
        // The new first page is asked at once; the page on its way is dropped.
        RESTART,
        // One fresh start follows the page on its way, whose rows are dropped.
        AFTER,
    };
    // The query of a page, page number included.
    using QueryFor = std::function<QueryMap(int page)>;

    PagedQuery(QString path, ResetRule rule, QueryFor query_for, QObject* parent = nullptr);

    QCoro::Task<> load(bool reset);

    int page() const { return _page; }
    int last_page() const { return _last_page; }
    bool loading() const { return _loading; }
    bool again() const { return _again; }
    bool has_more() const { return _page < _last_page; }

signals:
    // A fresh list starts: whatever was shown of the old one goes.
    void cleared();
    void loading_changed(bool loading);
    // first: the list's first page (an empty one means an empty list).
    void page_arrived(const QJsonArray& rows, bool first);
    void failed(const ApiResult& result);

private:
    void _set_loading(bool on);

    QString _path;
    ResetRule _rule;
    QueryFor _query_for;
    int _page = 0;
    int _last_page = 1;
    bool _loading = false;
    bool _again = false;
    // Bumped by every restart: an answer for an older list is dropped.
    int _generation = 0;
};
