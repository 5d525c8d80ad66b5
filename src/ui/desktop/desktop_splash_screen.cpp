/*
 * Lays out the start-up screen and runs the start-up sequence behind it as a single coroutine. The
 * constructor builds the widgets, sets the bar moving and hands _start() to the clock. _start()
 * then opens the stored session, waits, passes the update gate, restores the session and routes to
 * the lobby or to login, moving the bar with _progress() as it goes. The screen can be destroyed
 * during a wait, so _start() checks for that after each one.
 */
#include "ui/desktop/desktop_splash_screen.h"

#include "engine/clock.h"
#include "services/build_info.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/session.h"
#include "services/updates.h"
#include "ui/components/brand_mark.h"
#include "ui/desktop/desktop_backdrop.h"
#include "ui/desktop/desktop_kit.h"
#include "ui/kit_label.h"
#include "ui/ui_kit.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QVBoxLayout>

DesktopSplashScreen::DesktopSplashScreen(QWidget* parent) : ScreenBase(parent) {
    Router* router = Router::instance();
    if (router) {
        router->current = QStringLiteral("splash");
        router->set_orientation(true);
    }
    setup_frame(DesktopKit::BG_2, DesktopKit::BG, 0);
    _backdrop = new DesktopBackdrop(this, content());

    QVBoxLayout* outer = content_layout();
    outer->addStretch(1);
    auto* column = new QVBoxLayout;
    column->setSpacing(14);
    auto* mark = new BrandMark;
    mark->setFixedSize(EMBLEM_SIZE, EMBLEM_SIZE);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    KitLabel* title = DesktopKit::heading(BuildInfo::APP_NAME.toUpper(), 64);
    title->set_color(DesktopKit::GOLD_2);
    title->set_outline(QColor(0, 0, 0, 140), 8);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);
    KitLabel* tag = DesktopKit::label(TAG_LINE, 16, DesktopKit::GOLD, true);
    tag->setAlignment(Qt::AlignCenter);
    column->addWidget(tag, 0, Qt::AlignHCenter);
    column->addSpacing(18);
    _bar_track = new QWidget;
    _bar_track->setFixedSize(TRACK_W, TRACK_H);
    _bar_track->setAttribute(Qt::WA_StyledBackground);
    _bar_track->setStyleSheet(
        QStringLiteral("background: %1;").arg(StyleBox::css_color(UiKit::at(DesktopKit::GOLD, 18))));
    // The fill sits in no layout: its size is set by hand here and in _progress(), starting at
    // zero width.
    _bar = new QWidget(_bar_track);
    _bar->setAttribute(Qt::WA_StyledBackground);
    _bar->setStyleSheet(QStringLiteral("background: %1;").arg(StyleBox::css_color(DesktopKit::GOLD)));
    _bar->setGeometry(0, 0, 0, TRACK_H);
    column->addWidget(_bar_track, 0, Qt::AlignHCenter);
    _status = DesktopKit::label(LOADING, 15, DesktopKit::MUTED);
    _status->setAlignment(Qt::AlignCenter);
    column->addWidget(_status, 0, Qt::AlignHCenter);
    outer->addLayout(column);
    outer->addStretch(1);
    KitLabel* note = DesktopKit::label(NOTE, 14, UiKit::at(DesktopKit::MUTED, 80));
    note->setAlignment(Qt::AlignCenter);
    outer->addWidget(note, 0, Qt::AlignHCenter);
    outer->addSpacing(18);

    // Lasts as long as the first pause in _start(), so the bar gets to 35 % about when that pause
    // ends.
    _progress(0.35, START_DELAY_S);
    // After the build, once the screen and its children exist.
    Clock::instance()->call_after(0, this, [this]() { _start(); });
}

QString DesktopSplashScreen::status_text() const { return _status->text(); }

// While a move runs this is the width at that moment, not the target.
int DesktopSplashScreen::bar_width() const { return _bar ? _bar->width() : 0; }

// Takes a fraction of the track: 0.35 of 360 px gives a 126 px fill, 0.75 gives 270. With reduced
// motion the fill jumps there and the duration is ignored.
void DesktopSplashScreen::_progress(double to, double seconds) {
    if (!_bar) return;
    const int target = int(std::lround(TRACK_W * to));
    if (Fx::motion_reduced()) {
        if (_move) _move->stop();
        _bar->resize(target, TRACK_H);
        return;
    }
    // A newer move takes over from where the fill is now.
    if (_move) _move->stop();
    auto* move = new QPropertyAnimation(_bar, "size", this);
    move->setDuration(int(std::lround(seconds * 1000)));
    move->setStartValue(_bar->size());
    move->setEndValue(QSize(target, TRACK_H));
    move->setEasingCurve(QEasingCurve::OutSine);
    _move = move;
    // The animation is deleted once it stops; _move is a QPointer and turns null then, so a later
    // call can't stop a dead object.
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

QCoro::Task<> DesktopSplashScreen::_start() {
    QPointer<DesktopSplashScreen> self(this);
    Clock* clock = Clock::instance();
    // The stored session's key is derived during the pause rather than after
    // it, once the splash has drawn (the frame this starts in draws after it).
    if (Session* session = Session::instance()) session->open_stored(2);
    co_await clock->sleep(START_DELAY_S);
    if (!self) co_return;

    if (Updates* updates = Updates::instance()) {
        // A forced result ends the sequence here, with no session restored and no route taken.
        const bool forced = co_await updates->startup_gate(this);
        if (!self || forced) co_return;
    }
    _status->setText(CHECKING);
    _progress(0.75, 0.6);

    // Stays false when there is no session service, which leads to login.
    bool restored = false;
    if (Session* session = Session::instance()) restored = co_await session->restore();
    if (!self) co_return;

    _progress(1.0, SETTLE_S);
    // Gives the bar time to fill before the screen changes.
    co_await clock->sleep(SETTLE_S);
    if (!self) co_return;
    if (Router* router = Router::instance()) router->go(restored ? QStringLiteral("lobby") : QStringLiteral("login"));
}
