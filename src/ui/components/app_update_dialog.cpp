/*
 * Shows the optional update card as a full-window widget embedded in the stage's scene.
 * open_on_stage wraps the dialog in a proxy and ties _fit to the stage's size changes. The card's
 * later() leads to close(), which ends the dialog's life through that proxy.
 */
#include "ui/components/app_update_dialog.h"

#include "engine/stage.h"
#include "services/updates.h"
#include "ui/components/app_update_card.h"
#include "ui/kit_panel.h"
#include "ui/ui_kit.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

AppUpdateDialog::AppUpdateDialog(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("app_update_dialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _panel = new KitPanel(UiKit::box(UiKit::PANEL, RADIUS, UiKit::LINE, 1, MARGIN));
    // Built as not mandatory: only such a card has the button that emits later().
    _card = new AppUpdateCard(false);
    _panel->add(_card);
    layout->addWidget(_panel, 0, Qt::AlignCenter);
    connect(_card, &AppUpdateCard::later, this, &AppUpdateDialog::close);
}

AppUpdateDialog::~AppUpdateDialog() = default;

void AppUpdateDialog::open_on_stage() {
    Stage* stage = Stage::instance();
    // A second call does nothing, and without a stage the dialog stays unshown.
    if (!stage || _proxy) return;
    // QGraphicsScene::addWidget accepts only a widget without a parent, so a dialog opened this
    // way must be made with none.
    _proxy = stage->scene()->addWidget(this);
    _proxy->setZValue(DEPTH);
    connect(stage, &Stage::content_resized, this, &AppUpdateDialog::_fit);
    _fit();
    show();
    setFocus();
}

void AppUpdateDialog::_fit() {
    Stage* stage = Stage::instance();
    const QSize window = stage ? stage->content_size() : size();
    // A 1080 wide window gives min(620, 1032) = 620, a 400 wide one 352. Below 48 the result is
    // negative and is raised to 0 on the next line.
    const int width = std::min(MAX_WIDTH, window.width() - WINDOW_MARGIN);
    _panel->setFixedWidth(std::max(0, width));
    if (_proxy) {
        _proxy->setPos(0, 0);
        _proxy->resize(window);
    } else {
        resize(window);
    }
}

// Deletion waits for the event loop, so _closing turns a repeated call in between into a no-op.
// QWidget::close is not virtual: a call through a QWidget pointer does not come here.
void AppUpdateDialog::close() {
    if (_closing) return;
    _closing = true;
    Updates* updates = Updates::instance();
    if (updates && updates->app_state().busy) updates->cancel_app_update();
    hide();
    // Often called from the card's own button: free after it returns. The
    // proxy owns the dialog once it is on the stage.
    if (_proxy)
        _proxy->deleteLater();
    else
        deleteLater();
}

void AppUpdateDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Alpha 153 of 255 is 60% black; the translucent background lets the screen behind show
    // through.
    p.fillRect(rect(), DIM);
}

// Nothing behind the dim can be touched, and a tap on it does not close it.
void AppUpdateDialog::mousePressEvent(QMouseEvent* event) { event->accept(); }
void AppUpdateDialog::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void AppUpdateDialog::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void AppUpdateDialog::wheelEvent(QWheelEvent* event) { event->accept(); }
