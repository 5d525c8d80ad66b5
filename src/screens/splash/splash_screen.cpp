#include "screens/splash/splash_screen.h"

#include "engine/clock.h"
#include "services/build_info.h"
#include "services/router.h"
#include "services/session.h"
#include "services/updates.h"
#include "ui/components/brand_mark.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"

#include <QPointer>
#include <QVBoxLayout>

SplashScreen::SplashScreen(QWidget* parent) : ScreenBase(parent) {
    // The app shows this screen at launch, not always through a switch.
    if (Router* router = Router::instance()) router->current = QStringLiteral("splash");
    setup_frame();

    KitBox* column = UiKit::vbox(18);
    auto* mark = new BrandMark;
    mark->setFixedSize(EMBLEM_SIZE, EMBLEM_SIZE);
    column->add(mark, 0, Qt::AlignHCenter);
    column->add(UiKit::spacer(12));
    KitLabel* title = UiKit::title(BuildInfo::APP_NAME, 64);
    title->setAlignment(Qt::AlignCenter);
    column->add(title);
    KitLabel* tag = UiKit::label(TAG_LINE, 26, UiKit::TEXT_SOFT);
    tag->setAlignment(Qt::AlignCenter);
    column->add(tag);
    column->add(UiKit::spacer(40));
    _status = UiKit::label(LOADING, 22, UiKit::MUTED);
    _status->setAlignment(Qt::AlignCenter);
    column->add(_status);

    content_layout()->addStretch(1);
    content_layout()->addWidget(column);
    content_layout()->addStretch(1);

    // Once the screen and its children exist.
    Clock::instance()->call_after(0, this, [this]() { _start(); });
}

QString SplashScreen::status_text() const { return _status->text(); }

QCoro::Task<> SplashScreen::_start() {
    QPointer<SplashScreen> self(this);
    // The stored session's key is derived during the pause rather than after
    // it, once the splash has drawn (the frame this starts in draws after it).
    if (Session* session = Session::instance()) session->open_stored(2);
    co_await Clock::instance()->sleep(START_DELAY_S);
    if (!self) co_return;

    if (Updates* updates = Updates::instance()) {
        const bool forced = co_await updates->startup_gate(this);
        if (!self || forced) co_return;
    }

    _status->setText(CHECKING);
    Session* session = Session::instance();
    bool restored = false;
    if (session) restored = co_await session->restore();
    if (!self) co_return;

    Router* router = Router::instance();
    if (!router) co_return;
    if (restored)
        router->go(QStringLiteral("lobby"));
    else
        router->go(QStringLiteral("login"));
}
