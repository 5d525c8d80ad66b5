/*
 * Builds a column of rows from the update service's state and builds it anew whenever that service
 * signals a change. rebuild() empties the box, adds the app update, then the downloadable offers,
 * then the refused ones, and hides the panel when no row came out. Download progress comes in
 * separately through on_progress(), which moves the existing bar without a rebuild. A press on a
 * game's button starts _apply(), a coroutine that reports its outcome as a toast.
 */
#include "ui/components/update_panel.h"

#include "core/j.h"
#include "services/app_config.h"
#include "services/content_packs.h"
#include "services/router.h"
#include "services/updates.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/ui_kit.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int BAR_HEIGHT = 22;

// Null without the update service, and possibly null with it, so callers test the result before
// use.
ContentPacks* packs() { return Updates::instance() ? Updates::instance()->content_packs() : nullptr; }

KitLabel* row_label(const QString& text, int size, const QColor& color) {
    KitLabel* label = UiKit::label(text, size, color);
    label->setWordWrap(true);
    return label;
}
}  // namespace

UpdatePanel::UpdatePanel(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _box = new KitPanel(UiKit::box(UiKit::PANEL_2, 20, UiKit::LINE, 1, 16));
    _box->content()->setSpacing(ROW_GAP);
    outer->addWidget(_box);

    Updates* updates = Updates::instance();
    if (updates) {
        connect(updates, &Updates::offers_changed, this, &UpdatePanel::rebuild);
        connect(updates, &Updates::app_update_changed, this, &UpdatePanel::rebuild);
        connect(updates, &Updates::progress, this, &UpdatePanel::on_progress);
    }
    // What the service already holds is listed first. The connections are in place before
    // refresh() is called below, so a change it signals reaches the panel.
    rebuild();
    const bool desktop = AppConfig::instance() && AppConfig::instance()->desktop_edition;
    if (ContentPacks* content = packs(); content && !desktop) content->refresh();
}

QString UpdatePanel::app_row_text(const QString& version_name, const QString& notes) {
    // Both values go in with one arg() call, so a "%1" inside the notes stays as written. With
    // empty notes the pattern ends in a space, which trimmed() takes off.
    return QStringLiteral("App update %1 available. %2").arg(version_name, notes).trimmed();
}

QString UpdatePanel::download_row_text(const QString& name, qint64 size) {
    // A size of 1572864 bytes reads as 1.5 MB.
    return QStringLiteral("%1: new game content (%2 MB)").arg(name, QString::number(double(size) / BYTES_PER_MB, 'f', 1));
}

QString UpdatePanel::invalid_row_text(const QString& name, const QString& error) {
    // The refusal is a sentence of its own; its full stop would end up before ")."
    QString reason = error.trimmed();
    if (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
    return QStringLiteral("%1: an update was refused (%2). Your current game keeps working.").arg(name, reason);
}

void UpdatePanel::_clear() {
    QVBoxLayout* rows = _box->content();
    // takeAt() hands the layout item to the caller, hence the delete below. The widget is a
    // separate object and is hidden at once, because deleteLater() removes it only when control is
    // back in the event loop.
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // A row's button may be the one being pressed.
            w->deleteLater();
        }
        delete item;
    }
    // _percent is not cleared with the rest: rebuild() reads it to give a new bar the value of the
    // one just removed.
    _rows = 0;
    _app_button = nullptr;
    _game_buttons.clear();
    _bars.clear();
}

void UpdatePanel::rebuild() {
    _clear();
    Updates* updates = Updates::instance();
    if (!updates) {
        hide();
        return;
    }
    QVBoxLayout* rows = _box->content();

    const QJsonObject answer = updates->app_update();
    const QJsonValue latest = answer.value(QStringLiteral("latest"));
    if (Updates::flag(answer, QStringLiteral("update_available")) && latest.isObject()) {
        auto* row = new QWidget;
        auto* line = new QVBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(ROW_GAP);
        line->addWidget(row_label(app_row_text(J::text(latest, QStringLiteral("version_name")),
                                               J::text(latest, QStringLiteral("notes"))),
                                  20, UiKit::TEXT_SOFT));
        _app_button = UiKit::secondary(UPDATE_APP, BUTTON_HEIGHT);
        UiKit::scroll_friendly(_app_button);
        QPushButton* button = _app_button;
        connect(button, &QPushButton::clicked, this, [button]() {
            if (UiKit::was_drag(button)) return;
            // The service opens nothing for a version that is not newer.
            if (Updates* u = Updates::instance()) u->show_app_update_dialog();
        });
        line->addWidget(button);
        rows->addWidget(row);
        ++_rows;
    }

    ContentPacks* content = updates->content_packs();
    // Held by value, so both loops below walk the same offers. QMap iterates in key order, which
    // sorts the rows of each group by game code.
    const QMap<QString, ContentOffer> offers = content ? content->offers() : QMap<QString, ContentOffer>();
    for (auto it = offers.cbegin(); it != offers.cend(); ++it) {
        const ContentOffer& offer = it.value();
        if (offer.kind != ContentOffer::DOWNLOAD) continue;
        // A copy for the button's lambda, which outlives the local map that the iterator points
        // into.
        const QString code = it.key();
        auto* row = new QWidget;
        auto* line = new QVBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(row_label(download_row_text(offer.name, offer.size), 20, UiKit::TEXT));
        QPushButton* button = UiKit::primary(offer.busy ? UPDATING : UPDATE_GAME, BUTTON_HEIGHT);
        button->setEnabled(!offer.busy);
        UiKit::scroll_friendly(button);
        connect(button, &QPushButton::clicked, this, [this, button, code]() {
            if (UiKit::was_drag(button)) return;
            // The returned task is dropped: a QCoro task starts running at once and carries on
            // without its handle.
            _apply(code);
        });
        line->addWidget(button);
        _game_buttons.insert(code, button);
        auto* bar = new QProgressBar;
        bar->setRange(0, 100);
        bar->setFormat(QStringLiteral("%p%"));
        bar->setFixedHeight(BAR_HEIGHT);
        bar->setFont(UiKit::default_font(15));
        // A rebuild at 40 percent puts the new bar back at 40 while the offer is busy. Once a
        // rebuild finds the offer idle, the entry goes, so the next download starts from 0 and not
        // from the last value.
        if (!offer.busy) _percent.remove(code);
        bar->setValue(_percent.value(code, 0));
        bar->setVisible(offer.busy);
        line->addWidget(bar);
        _bars.insert(code, bar);
        if (!offer.error.isEmpty()) line->addWidget(row_label(offer.error, 18, UiKit::WARNING));
        rows->addWidget(row);
        ++_rows;
    }
    // A second pass, so that refused packs come below all the downloadable ones. Their rows are
    // bare labels with no button or bar.
    for (auto it = offers.cbegin(); it != offers.cend(); ++it) {
        const ContentOffer& offer = it.value();
        if (offer.kind != ContentOffer::INVALID) continue;
        rows->addWidget(row_label(invalid_row_text(offer.name, offer.error), 18, UiKit::WARNING));
        ++_rows;
    }
    UiKit::make_scrollable(_box);
    // Without its lobby yet, showing would open a window of its own; it
    // shows with the lobby's column unless hidden.
    if (parentWidget() || _rows == 0) setVisible(_rows > 0);
}

QStringList UpdatePanel::texts() const {
    QStringList out;
    const QVBoxLayout* rows = _box->content();
    for (int i = 0; i < rows->count(); ++i) {
        QWidget* row = rows->itemAt(i)->widget();
        if (!row) continue;
        // A refused pack's row is itself a label, while the other rows hold theirs as children.
        // findChildren() leaves out the widget it is called on, so both cases are looked at.
        if (auto* label = qobject_cast<KitLabel*>(row)) out << label->text();
        for (const KitLabel* label : row->findChildren<KitLabel*>()) out << label->text();
    }
    return out;
}

void UpdatePanel::on_progress(const QString& code, double fraction) {
    const int percent = int(std::lround(std::clamp(fraction, 0.0, 1.0) * 100.0));
    // Stored before the bar is looked up, so progress that arrives while the game has no bar is
    // there for the next rebuild. A fraction of 0.426 is stored as 43.
    _percent.insert(code, percent);
    QProgressBar* bar = _bars.value(code);
    if (!bar) return;
    bar->setValue(percent);
    bar->show();
}

// The code is taken by value: the coroutine's frame then owns it across the wait, whatever becomes
// of the caller's string.
QCoro::Task<> UpdatePanel::_apply(QString code) {
    ContentPacks* content = packs();
    if (!content) co_return;
    // The name is settled before the wait, since the offers may change while the pack is applied.
    const QString offered = content->offer(code).name;
    const QString name = offered.isEmpty() ? content->name(code) : offered;
    // The panel may be destroyed during this wait, so nothing after it may touch a member; name
    // and result live in the coroutine's own frame.
    const ContentResult result = co_await content->apply(code);
    // The toasts are the router's: they show even when the lobby was left meanwhile.
    Router* router = Router::instance();
    if (!router) co_return;
    // A failure that carries no text ends without a toast.
    if (result.ok)
        router->toast(QStringLiteral("%1 updated.").arg(name), QStringLiteral("success"));
    else if (!result.error.isEmpty())
        router->toast(result.error, QStringLiteral("warn"));
}
