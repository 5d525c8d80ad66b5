/*
 * Shows a dialog as a child that covers its parent, dims it, follows its size and plays a short
 * fade and pop on entry. Built with a parent it opens at once; built without one it waits for
 * open_on, which lets a caller fill the card first. Closing hides it straight away but frees it
 * later, so for a while a closing dialog is still among its parent's children; the _closing flag
 * lets the stacking helpers pass over it.
 */
#include "ui/components/modal.h"

#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/node_effect.h"
#include "ui/tween.h"
#include "ui/ui_kit.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QColor DIM(0, 0, 0, 166);
}

Modal::Modal(const QString& title_text, int max_width, QWidget* parent)
    : QWidget(parent), _card(UiKit::card(UiKit::PANEL, 26, 28)), _body(UiKit::vbox(16)), _max_width(max_width) {
    setObjectName(QStringLiteral("modal"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_card, 0, Qt::AlignCenter);
    _card->add(_body);
    if (!title_text.isEmpty()) {
        KitLabel* t = UiKit::title(title_text, 32);
        t->setWordWrap(true);
        _body->add(t);
    }
    if (parent) open_on(parent);
}

void Modal::open_on(QWidget* parent) {
    if (!parent) return;
    // setParent also hides a widget, so show() has to come after it.
    if (parentWidget() != parent) setParent(parent);
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    // The start values are set before show(), so the card doesn't flash at full size and opacity
    // first.
    _enter();
    show();
    raise();
    setFocus();
}

void Modal::_enter() {
    const QWidget* window = parentWidget() ? parentWidget()->window() : this;
    // The card is as wide as asked unless the window is narrower: with 620 asked and a 500 wide
    // window it gets 452.
    const int width = std::min(_max_width, window->width() - WINDOW_MARGIN);
    _card->setMinimumWidth(width);
    _card->setMaximumWidth(width);
    // The tween steps hold guarded pointers, so a step does nothing once its effect has been
    // deleted.
    QPointer<NodeEffect> dim = NodeEffect::on(this);
    QPointer<NodeEffect> pop = NodeEffect::on(_card);
    if (dim) dim->set_opacity(0.0);
    if (pop) {
        // The pivot is the middle of the top edge, so the card grows sideways and downwards.
        // OutBack runs past 1 before it settles, so the scale briefly exceeds 1.0.
        pop->set_pivot(QPointF(width / 2.0, 0.0));
        pop->set_scale(START_SCALE);
    }
    Tween::run(
        this, FADE_SECONDS, QEasingCurve::Linear,
        [dim](double k) {
            if (dim) dim->set_opacity(k);
        },
        [this]() { NodeEffect::settle(this); });
    Tween::run(
        this, POP_SECONDS, QEasingCurve::OutBack,
        [pop](double k) {
            if (pop) pop->set_scale(START_SCALE + (1.0 - START_SCALE) * k);
        },
        [this]() { NodeEffect::settle(_card); });
}

QPushButton* Modal::add_close(const QString& text) {
    QPushButton* b = UiKit::secondary(text, 72);
    connect(b, &QPushButton::clicked, this, &Modal::close);
    _body->add(b);
    return b;
}

void Modal::close() {
    // A second call, even one made from a closed() handler, stops here, so closed() goes out once.
    if (_closing) return;
    _closing = true;
    emit closed();
    hide();
    // Often called from one of our own buttons: free after it returns.
    deleteLater();
}

Modal* Modal::show_message(QWidget* parent, const QString& title_text, const QString& message) {
    // No parent is passed, so the constructor doesn't open the dialog before its rows are in.
    auto* m = new Modal(title_text, DEFAULT_WIDTH);
    KitLabel* text = UiKit::label(message, 22, UiKit::TEXT_SOFT);
    text->setWordWrap(true);
    m->body()->add(text);
    m->add_close(QStringLiteral("OK"));
    m->open_on(parent);
    return m;
}

Modal* Modal::top_on(const QWidget* screen) {
    if (!screen) return nullptr;
    const QList<Modal*> all = screen->findChildren<Modal*>(QString(), Qt::FindDirectChildrenOnly);
    // The last child is the topmost, hence the walk from the end.
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if ((*it)->isVisible() && !(*it)->is_closing()) return *it;
    return nullptr;
}

void Modal::raise_under_dialogs(QWidget* w) {
    if (!w) return;
    w->raise();
    const QWidget* parent = w->parentWidget();
    if (!parent) return;
    // Children are listed bottom to top: the lowest open dialog is the first.
    for (QObject* child : parent->children()) {
        auto* dialog = qobject_cast<Modal*>(child);
        if (dialog && dialog != w && dialog->isVisible() && !dialog->is_closing()) {
            // stackUnder reorders the very list this loop walks, so the loop must end here.
            w->stackUnder(dialog);
            return;
        }
    }
}

bool Modal::eventFilter(QObject* watched, QEvent* event) {
    // The filter stays on an earlier parent after a move; comparing with the current parent
    // ignores its resizes.
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
}

void Modal::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), DIM);
}

// The layer takes every pointer event so nothing behind it can be touched;
// a tap on the dim does not close it.
void Modal::mousePressEvent(QMouseEvent* event) { event->accept(); }
void Modal::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void Modal::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void Modal::wheelEvent(QWheelEvent* event) { event->accept(); }

// Back and cancel close the dialog, as a phone's back does, and go no
// further: the screen under it stays, with whatever the player had staged.
void Modal::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) && isVisible()) {
        close();
        event->accept();
        return;
    }
    event->ignore();
}
