/*
 * Builds the update offer from the answer stored in Updates and drives its button, progress bar
 * and status line. A press goes to the service, which reports back through app_progress and
 * app_state_changed: on_progress moves the bar, and show_state sets the rest from busy and error.
 * The offer's text and notes are read once, in the constructor, so a later answer does not change
 * a card already built.
 */
#include "ui/components/app_update_card.h"

#include "core/j.h"
#include "services/app_config.h"
#include "services/build_info.h"
#include "services/updates.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/ui_kit.h"

#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int BAR_HEIGHT = 26;

// Without an AppConfig this is false, and the phone behaviour applies.
bool windows_edition() { return AppConfig::instance() && AppConfig::instance()->windows_updates(); }

QJsonObject latest_offer() {
    Updates* updates = Updates::instance();
    return updates ? J::obj(updates->app_update(), QStringLiteral("latest")) : QJsonObject();
}

KitLabel* wrapped(const QString& text, int size, const QColor& color) {
    KitLabel* label = UiKit::label(text, size, color);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
}  // namespace

AppUpdateCard::AppUpdateCard(bool is_mandatory, QWidget* parent) : QWidget(parent), _mandatory(is_mandatory) {
    const QJsonObject latest = latest_offer();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    _title = UiKit::title(_mandatory ? TITLE_REQUIRED : TITLE_AVAILABLE, 40);
    _title->setAlignment(Qt::AlignCenter);
    _title->setWordWrap(true);
    column->addWidget(_title);

    _text = wrapped(offer_text(latest, _mandatory), 24, UiKit::TEXT_SOFT);
    column->addWidget(_text);

    const QString notes = J::text(latest, QStringLiteral("notes")).trimmed();
    _notes = wrapped(notes, 20, UiKit::MUTED);
    _notes->setVisible(!notes.isEmpty());
    column->addWidget(_notes);

    _bar = new QProgressBar;
    _bar->setRange(0, 100);
    _bar->setValue(0);
    _bar->setFormat(QStringLiteral("%p%"));
    _bar->setTextVisible(true);
    _bar->setFixedHeight(BAR_HEIGHT);
    _bar->setFont(UiKit::default_font(16));
    _bar->hide();
    column->addWidget(_bar);

    _status = wrapped(KEPT, 20, UiKit::MUTED);
    column->addWidget(_status);

    _update = UiKit::primary(UPDATE_NOW);
    connect(_update, &QPushButton::clicked, this, &AppUpdateCard::press_update);
    column->addWidget(_update);
    if (!_mandatory) {
        _later = UiKit::ghost(LATER);
        connect(_later, &QPushButton::clicked, this, [this]() {
            // The snooze is recorded first, so whatever reacts to later() already finds the offer
            // put off.
            if (Updates* updates = Updates::instance()) updates->snooze_app_update();
            emit later();
        });
        column->addWidget(_later);
    }

    if (Updates* updates = Updates::instance()) {
        connect(updates, &Updates::app_progress, this, &AppUpdateCard::on_progress);
        connect(updates, &Updates::app_state_changed, this, &AppUpdateCard::render);
    }
    // Picks up a download that was running before the card was built. An idle state without an
    // error leaves the KEPT text standing.
    render();
}

QString AppUpdateCard::offer_text(const QJsonObject& latest, bool mandatory) {
    // Rounded to whole megabytes: 54000000 bytes / 1048576 is about 51.498, shown as 51.
    const double mb = double(J::num(latest, QStringLiteral("size"))) / BYTES_PER_MB;
    QString text = QStringLiteral("%1 %2 (%3 MB) is ready.")
                       .arg(BuildInfo::APP_NAME, J::text(latest, QStringLiteral("version_name")),
                            QString::number(mb, 'f', 0));
    if (mandatory)
        text.prepend(QStringLiteral("This version of %1 is no longer supported. ").arg(BuildInfo::APP_NAME));
    return text;
}

QString AppUpdateCard::started_text(bool windows) {
    if (windows)
        return QStringLiteral("The %1 setup is starting. The app closes now; finish the setup and it opens again.")
            .arg(BuildInfo::APP_NAME);
    return QStringLiteral("Android is asking to install the update. Tap Install (allow installs from %1 if asked).")
        .arg(BuildInfo::APP_NAME);
}

void AppUpdateCard::press_update() {
    Updates* updates = Updates::instance();
    if (!updates) return;
    if (updates->app_state().busy) {
        updates->cancel_app_update();
        return;
    }
    // show_state hides an idle bar only at 0, so without this reset a start that fails before any
    // progress would leave the previous attempt's bar on view.
    _bar->setValue(0);
    _start();
}

// press_update drops the returned task; a QCoro task starts at once and runs on without it. The
// card may be deleted during the wait, hence the guarded pointer. A failed result writes nothing
// here: error text reaches the status line through show_state.
QCoro::Task<> AppUpdateCard::_start() {
    QPointer<AppUpdateCard> self(this);
    const AppUpdateResult result = co_await Updates::instance()->start_app_update();
    if (!self || !result.ok) co_return;
    _set_status(started_text(windows_edition()), false);
}

void AppUpdateCard::on_progress(double fraction) {
    _bar->show();
    // The fraction is clamped before scaling, so 1.2 gives 100 and 0.256 gives 26. Anything under
    // 0.005 rounds to 0, which show_state treats as no progress.
    _bar->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 100.0)));
    if (fraction >= 1.0) _set_status(CHECKING_FILE, false);
}

void AppUpdateCard::render() {
    if (Updates* updates = Updates::instance()) show_state(updates->app_state());
}

void AppUpdateCard::show_state(const Updates::AppState& state) {
    if (!state.busy) {
        _update->setText(UPDATE_NOW);
        _update->setEnabled(true);
        if (_later) _later->setEnabled(true);
        // A download that stopped part-way, say at 40, keeps its bar; one that never got past 0
        // hides it.
        _bar->setVisible(_bar->value() > 0);
        // With no error the last text stays, which keeps the text from started_text readable after
        // the service goes idle.
        if (!state.error.isEmpty()) _set_status(state.error, true);
        return;
    }
    const bool windows = windows_edition();
    // Only the Windows download can be stopped from here; a phone's runs to its end.
    _update->setText(windows ? CANCEL_DOWNLOAD : DOWNLOADING);
    _update->setEnabled(windows);
    // Later is held back while busy, and is null on a mandatory card.
    if (_later) _later->setEnabled(false);
    _bar->show();
    if (!state.error.isEmpty())
        _set_status(state.error, true);
    else
        _set_status(DOWNLOADING_UPDATE, false);
}

void AppUpdateCard::_set_status(const QString& text, bool warning) {
    _status->setText(text);
    _status->set_color(warning ? UiKit::WARNING : UiKit::MUTED);
}
