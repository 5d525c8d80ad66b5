/*
 * Keeps a screen's content area inside margins made of a fixed pad, the display's safe area and
 * the on-screen keyboard. read_display reports the display, and recompute_margins scales that to
 * the widget's own size and stores the result in the content layout. Resizes and two timed polls
 * lead back to it, so setup_frame has to run first: until there is a content area,
 * recompute_margins returns at once.
 */
#include "ui/screen_base.h"

#include "engine/clock.h"
#include "services/app_config.h"
#include "ui/components/modal.h"
#include "ui/gradient_background.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

std::function<ScreenBase::Display()> ScreenBase::display_probe;

ScreenBase::Display ScreenBase::read_display() {
    if (display_probe) return display_probe();
    Display d;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Qt gives screen sizes in device-independent pixels; the ratio turns them into physical
        // ones, so 360 wide at a ratio of 3 becomes 1080.
        const qreal dpr = screen->devicePixelRatio();
        d.screen_size = screen->size() * dpr;
        const QRect avail = screen->availableGeometry();
        d.safe_area = QRect(avail.topLeft() * dpr, avail.size() * dpr);
    }
    if (QInputMethod* im = QGuiApplication::inputMethod())
        if (im->isVisible()) d.keyboard_height = int(im->keyboardRectangle().height());
    return d;
}

ScreenBase::ScreenBase(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground, false);
}

bool ScreenBase::_is_mobile() const { return AppConfig::instance() && AppConfig::instance()->features().mobile; }

QWidget* ScreenBase::setup_frame(const QColor& top, const QColor& bottom, int pad) {
    _pad = pad;
    auto* backdrop = UiKit::gradient_background(top, bottom);
    backdrop->setParent(this);
    // Made after the backdrop, so it stacks above it.
    _content = new QWidget(this);
    _content->setObjectName(QStringLiteral("screen_content"));
    _content_layout = new QVBoxLayout(_content);
    _content_layout->setSpacing(0);
    _content->setGeometry(rect());
    recompute_margins();
    if (_is_mobile()) Clock::instance()->call_after(SAFE_AREA_POLL_MS, this, [this]() { _poll_safe_area(); });
    return _content;
}

void ScreenBase::recompute_margins() {
    if (!_content) return;
    const Display d = read_display();
    _last_safe = d.safe_area;
    QMargins m(_pad, _pad, _pad, _pad);
    const QSize layout = size();
    if (_is_mobile() && d.screen_size.width() > 0 && d.screen_size.height() > 0 && d.safe_area.width() > 0) {
        const double sx = double(layout.width()) / d.screen_size.width();
        const double sy = double(layout.height()) / d.screen_size.height();
        // Insets go from physical to layout pixels: on a screen 1600 wide with a layout 800 wide,
        // a left inset of 90 adds 45 to a pad of 28, giving 73.
        const QRect& s = d.safe_area;
        m.setLeft(m.left() + int(s.left() * sx));
        m.setTop(m.top() + int(s.top() * sy));
        // x plus width is used because QRect::right() is one less than the true edge.
        m.setRight(m.right() + int((d.screen_size.width() - (s.x() + s.width())) * sx));
        m.setBottom(m.bottom() + int((d.screen_size.height() - (s.y() + s.height())) * sy));
    }
    // The keyboard replaces the bottom inset when it is taller.
    m.setBottom(std::max(m.bottom(), _keyboard));
    _margins = m;
    _content_layout->setContentsMargins(m);
}

void ScreenBase::_poll_safe_area() {
    if (read_display().safe_area != _last_safe) recompute_margins();
    Clock::instance()->call_after(SAFE_AREA_POLL_MS, this, [this]() { _poll_safe_area(); });
}

void ScreenBase::watch_keyboard() {
    // The flag keeps a second call from starting a second chain of polls.
    if (!_is_mobile() || _watching_keyboard) return;
    _watching_keyboard = true;
    Clock::instance()->call_after(KEYBOARD_POLL_MS, this, [this]() { _poll_keyboard(); });
}

void ScreenBase::_poll_keyboard() {
    const Display d = read_display();
    int h = 0;
    if (d.keyboard_height > 0 && d.screen_size.height() > 0)
        h = int(double(d.keyboard_height) * height() / d.screen_size.height());
    if (h != _keyboard) {
        // Stored before the margins are worked out, since they read it; the signal goes last, so
        // listeners find the new margins in place.
        _keyboard = h;
        recompute_margins();
        emit keyboard_changed(h);
    }
    Clock::instance()->call_after(KEYBOARD_POLL_MS, this, [this]() { _poll_keyboard(); });
}

void ScreenBase::on_back() {}

void ScreenBase::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_content) {
        // No layout manages the content area, so its geometry follows the screen by hand.
        _content->setGeometry(rect());
        recompute_margins();
    }
}

void ScreenBase::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        // An open dialog takes back and cancel first.
        if (Modal* dialog = Modal::top_on(this)) {
            dialog->close();
            event->accept();
            return;
        }
        // The key counts as handled even where on_back is left empty, so it doesn't travel on to a
        // parent.
        on_back();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
