#include "screens/app_update/app_update_screen.h"

#include "services/router.h"
#include "services/updates.h"
#include "ui/components/app_update_card.h"
#include "ui/components/brand_mark.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"

#include <QFontMetrics>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

AppUpdateScreen::AppUpdateScreen(QWidget* parent) : ScreenBase(parent) {
    if (Router* router = Router::instance()) router->current = Updates::APP_UPDATE_ROUTE;
    setup_frame(TOP, UiKit::BG, PAD);

    KitBox* column = UiKit::vbox(SPACING);
    column->setMinimumWidth(COLUMN_MIN_WIDTH);
    _mark = new BrandMark;
    _mark->setFixedSize(EMBLEM_SIZE, EMBLEM_SIZE);
    column->add(_mark, 0, Qt::AlignHCenter);
    _card = new AppUpdateCard(true);
    column->add(_card);
    _check = UiKit::ghost(CHECK_AGAIN);
    connect(_check, &QPushButton::clicked, this, [this]() { check_again(); });
    column->add(_check);
    _status = UiKit::label(QString(), 20, UiKit::MUTED);
    _status->setWordWrap(true);
    _status->setAlignment(Qt::AlignCenter);
    // A line is kept for it, so the column doesn't jump when a text appears.
    _status->setMinimumHeight(QFontMetrics(_status->font()).lineSpacing());
    column->add(_status);

    // Centred when it fits; a short window (the desktop edition's portrait
    // base in a wide window) scrolls it instead of crushing it.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* holder_layout = new QVBoxLayout(holder);
    holder_layout->setContentsMargins(0, 0, 0, 0);
    holder_layout->addStretch(1);
    holder_layout->addWidget(column, 0, Qt::AlignHCenter);
    holder_layout->addStretch(1);
    scroll->setWidget(holder);
    content_layout()->addWidget(scroll, 1);
    UiKit::keep_scrollable(scroll);
}

// Leaving is only by updating or by an answer that no longer requires it.
void AppUpdateScreen::on_back() {}

QCoro::Task<> AppUpdateScreen::check_again() {
    Updates* updates = Updates::instance();
    if (!updates || !_check->isEnabled()) co_return;
    QPointer<AppUpdateScreen> self(this);
    _check->setEnabled(false);
    _status->setText(CHECKING);
    const QJsonObject answer = co_await updates->check_app_update();
    if (!self) co_return;
    _check->setEnabled(true);
    if (answer.isEmpty()) {
        _status->setText(OFFLINE);
        co_return;
    }
    // Only a newer build can be required: the same test as the start-up gate.
    if (!Updates::flag(answer, QStringLiteral("force")) || !updates->offers_newer()) {
        _status->clear();
        if (Router* router = Router::instance()) router->restart();
        co_return;
    }
    _status->setText(STILL_REQUIRED);
}
