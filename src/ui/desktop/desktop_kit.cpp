/*
 * Builds the desktop screens' controls: a factory creates a Qt widget and styles it from StyleBox
 * values and palette colours turned into style sheet text. Enter clicks and hover growth are added
 * from outside by event filters, which belong to the control they watch. The two preference
 * controls read AppConfig once while being built and write to it from signal handlers, connected
 * only after the starting value is set. Nothing is kept here between calls, and a new widget comes
 * back without a parent, for the caller to place.
 */
#include "ui/desktop/desktop_kit.h"

#include "services/app_config.h"
#include "services/sfx.h"
#include "ui/elided_label.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/kit_switch.h"
#include "ui/ui_kit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
QString css(const QColor& c) { return StyleBox::css_color(c); }

// The common base of the gold, red and ghost buttons, which add only a style sheet to it. The
// height is a minimum, so a layout may still make the button taller.
QPushButton* desktop_button(const QString& text, int height, int font) {
    auto* b = new QPushButton(text);
    b->setMinimumHeight(height);
    // Keyboard focus, but a click does not leave the ring behind.
    b->setFocusPolicy(Qt::TabFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(UiKit::sized(UiKit::bold_font(), font));
    DesktopKit::press_on_enter(b);
    return b;
}

// Enter and Return click a focused button, which answers only Space outside a dialog.
class EnterPress : public QObject {
public:
    // The button is also the filter's parent, so the filter goes when the button does and the
    // plain pointer is enough.
    explicit EnterPress(QAbstractButton* button) : QObject(button), _button(button) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        // Alt+Enter is the window's full-screen key.
        if (key->modifiers() & Qt::AltModifier) return false;
        // A held key clicks once: its repeats arrive marked as auto-repeat and are dropped.
        if (!key->isAutoRepeat() && _button->isEnabled()) _button->click();
        // Swallowed even when nothing was clicked, so a repeat or a press on a disabled button
        // does not travel on to a parent that acts on Enter.
        return true;
    }

private:
    QAbstractButton* _button;
};

// Grows and shrinks a control about its centre, the layout's place kept as home.
class HoverLift : public QObject {
public:
    HoverLift(QWidget* control, double scale_to) : QObject(control), _control(control), _scale_to(scale_to) {
        _anim.setDuration(int(DesktopKit::LIFT_SECONDS * 1000));
        // The animation runs over the scale, not the geometry, so a home that changes midway is
        // picked up by the next step.
        QObject::connect(&_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { _apply(v.toDouble()); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Enter) {
            // Home is read only at rest. When the mouse comes back while the control is still
            // shrinking, its geometry is the enlarged one; taking that as home would make the
            // control grow a little more with each visit.
            _home = _scale > 1.0 ? _home : _control->geometry();
            _animate(_scale_to);
        } else if (event->type() == QEvent::Leave) {
            _animate(1.0);
        } else if (event->type() == QEvent::Hide) {
            // Hidden under the mouse: no Leave comes, and the next show starts flat.
            _anim.stop();
            // Reset after the animation has stopped, since a further step would bring the lift
            // back. An empty home means the mouse never entered, and the geometry is left alone.
            _scale = 1.0;
            if (_control && !_home.isEmpty()) _set(_home);
        } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && _scale != 1.0 && _control &&
                   _control->geometry() != _placed) {
            // The layout placed the control anew while it was lifted: that is its home now.
            _home = _control->geometry();
            // Puts the lift back at once around the new home; a running animation then goes on
            // from the same scale.
            _apply(_scale);
        }
        // The filter only watches: the control still handles its own enter, leave and resize
        // events.
        return false;
    }

private:
    // Starts from the present scale, not from an end point, so a mouse that leaves halfway through
    // the growth turns it round without a jump.
    void _animate(double to) {
        _anim.stop();
        _anim.setStartValue(_scale);
        _anim.setEndValue(to);
        _anim.start();
    }
    // Works from home, not from the present geometry, so rounding does not add up over the steps.
    // A home of 200 x 100 at scale 1.03 becomes 206 x 103 with the same centre; whole pixels are
    // taken only at the end.
    void _apply(double scale) {
        _scale = scale;
        if (!_control || _home.isEmpty()) return;
        const QSizeF size = QSizeF(_home.size()) * scale;
        QRectF r(QPointF(), size);
        r.moveCenter(QRectF(_home).center());
        _set(r.toRect());
    }
    void _set(const QRect& r) {
        // Noted before the call: setGeometry on a visible control sends Move and Resize straight
        // back through the filter, which would take the lifted geometry for a new place from the
        // layout if _placed were still the old one.
        _placed = r;
        _control->setGeometry(r);
    }

    QPointer<QWidget> _control;
    double _scale_to;
    // The scale now on screen, 1.0 at rest. The filter also uses it to tell whether the control's
    // geometry is the layout's own.
    double _scale = 1.0;
    // The last geometry set here; any other came from the layout.
    QRect _placed;
    // The layout's unscaled geometry, empty until the mouse first enters; _apply moves nothing
    // before that.
    QRect _home;
    QVariantAnimation _anim;
};
}  // namespace

StyleBox DesktopKit::box(const QColor& bg, double radius, const QColor& border, int border_w, double pad) {
    return UiKit::box(bg, radius, border, border_w, pad);
}

KitLabel* DesktopKit::label(const QString& text, int size, const QColor& color, bool bold) {
    return UiKit::label(text, size, color, bold);
}

ElidedLabel* DesktopKit::elided_label(const QString& text, int size, const QColor& color, bool bold) {
    auto* l = new ElidedLabel(text);
    l->setFont(bold ? UiKit::sized(UiKit::bold_font(), size) : UiKit::default_font(size));
    l->set_color(color);
    return l;
}

// The bold font that label() sets is replaced by the black one at the same size.
KitLabel* DesktopKit::heading(const QString& text, int size) {
    KitLabel* l = UiKit::label(text, size, TEXT, true);
    l->setFont(UiKit::sized(UiKit::black_font(), size));
    return l;
}

KitPanel* DesktopKit::panel(const QColor& bg, int radius, int pad, const QColor& border) {
    return new KitPanel(box(bg, radius, border, 1, pad));
}

// The corner radius grows by the ring's 2 px width, so a ring round a control of radius 10 has
// radius 12 and its curve runs parallel to the control's corner.
StyleBox DesktopKit::_focus_ring(double radius) {
    StyleBox ring = box(Qt::transparent, radius + 2, GOLD_2, 2, 0);
    return ring;
}

// The disabled look is derived from the normal one: the fill drops to 45% opacity and the ink only
// to 60%, so the caption stays the clearer of the two. A caller passes four colours and gets every
// state.
QString DesktopKit::filled_qss(const QColor& normal, const QColor& hover, const QColor& pressed, const QColor& ink) {
    QColor faded = normal;
    faded.setAlphaF(0.45);
    QColor faded_ink = ink;
    faded_ink.setAlphaF(0.6);
    const StyleBox base = box(normal, 10, Qt::transparent, 0, 12);
    // Style sheets draw inside the control: the ring sits on its edge.
    const StyleBox focus = box(normal, 10, GOLD_2, 2, 12);
    // Among rules of equal weight the later one wins, so the order counts and disabled stands
    // last. The focus:hover rule weighs more than either state alone; it names no colour and takes
    // the ink from the rules for hover and focus. One arg() call fills the markers in a single
    // pass, so inserted text is not searched for markers.
    return QStringLiteral("QPushButton { %1 color: %2; }"
                          "QPushButton:hover { %3 color: %2; }"
                          "QPushButton:pressed { %4 color: %2; }"
                          "QPushButton:focus { %5 color: %2; }"
                          "QPushButton:focus:hover { %6 }"
                          "QPushButton:disabled { %7 color: %8; }")
        .arg(base.qss(), css(ink), box(hover, 10, Qt::transparent, 0, 12).qss(),
             box(pressed, 10, Qt::transparent, 0, 12).qss(), focus.qss(), box(hover, 10, GOLD_2, 2, 12).qss(),
             box(faded, 10, Qt::transparent, 0, 12).qss(), css(faded_ink));
}

QString DesktopKit::ghost_qss() {
    const StyleBox normal = box(QColor(255, 255, 255, 8), 10, LINE, 1, 10);
    const StyleBox hover = box(UiKit::at(GOLD, 10), 10, UiKit::at(GOLD, 55), 1, 10);
    const StyleBox pressed = box(UiKit::at(GOLD, 18), 10, GOLD, 1, 10);
    const StyleBox focus = box(QColor(255, 255, 255, 8), 10, GOLD_2, 2, 10);
    // Focus changes only the box: with no colour of its own, the text keeps that of whichever
    // other rule applies. Disabled reuses the normal box and dims just the text.
    return QStringLiteral("QPushButton { %1 color: %2; }"
                          "QPushButton:hover { %3 color: %4; }"
                          "QPushButton:pressed { %5 color: %4; }"
                          "QPushButton:focus { %6 }"
                          "QPushButton:disabled { %1 color: %7; }")
        .arg(normal.qss(), css(TEXT_SOFT), hover.qss(), css(GOLD_2), pressed.qss(), focus.qss(),
             css(UiKit::at(TEXT_SOFT, 60)));
}

// The page must not have a layout yet, as the outer one is installed on it here. Callers add their
// content to the returned column, which belongs to the widget inside the scroll area, not to the
// page itself.
QVBoxLayout* DesktopKit::scroll_page(QWidget* page, int side_margin) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    // Lets the inner widget follow the viewport's width; with the horizontal bar off, content
    // wider than the page could not be reached by a bar.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(scroll_qss());
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    scroll->setWidget(holder);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(side_margin, 24, side_margin, 24);
    return column;
}

// The zero heights take away the arrow buttons, and the least handle height keeps the thumb large
// enough to grab on a long page. Only the vertical bar is styled, so the horizontal one should be
// switched off, as scroll_page does.
QString DesktopKit::scroll_qss() {
    return QStringLiteral("QScrollArea { background: transparent; border: none; }"
                          "QScrollBar:vertical { background: transparent; width: 8px; margin: 4px 2px; }"
                          "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 40px; }"
                          "QScrollBar::handle:vertical:hover { background: %2; }"
                          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
        .arg(css(UiKit::at(GOLD, 45)), css(GOLD));
}

QPushButton* DesktopKit::gold_button(const QString& text, int height, int font) {
    QPushButton* b = desktop_button(text, height, font);
    b->setStyleSheet(filled_qss(GOLD, GOLD_2, GOLD_PRESSED, GOLD_INK));
    return b;
}

QPushButton* DesktopKit::red_button(const QString& text, int height, int font) {
    QPushButton* b = desktop_button(text, height, font);
    b->setStyleSheet(filled_qss(RED, RED_2, RED_DEEP, TEXT));
    return b;
}

QPushButton* DesktopKit::ghost_button(const QString& text, int height, int font) {
    QPushButton* b = desktop_button(text, height, font);
    b->setStyleSheet(ghost_qss());
    return b;
}

QLineEdit* DesktopKit::field(const QString& placeholder, bool secret) {
    auto* f = new QLineEdit;
    f->setPlaceholderText(placeholder);
    if (secret) f->setEchoMode(QLineEdit::Password);
    f->setMinimumHeight(46);
    // Takes focus from a click as well as from Tab, unlike the buttons, because typing needs it.
    f->setFocusPolicy(Qt::StrongFocus);
    f->setFont(UiKit::default_font(17));
    QPalette pal = f->palette();
    pal.setColor(QPalette::PlaceholderText, UiKit::at(MUTED, 70));
    pal.setColor(QPalette::Text, TEXT);
    f->setPalette(pal);
    const StyleBox normal = box(FIELD_BG, 10, LINE, 1, 12);
    const StyleBox focused = box(FIELD_BG, 10, GOLD, 2, 12);
    f->setStyleSheet(QStringLiteral("QLineEdit { %1 color: %2; selection-background-color: %3; }"
                                    "QLineEdit:focus { %4 }")
                         .arg(normal.qss(), css(TEXT), css(UiKit::at(GOLD, 45)), focused.qss()));
    return f;
}

KitSwitch* DesktopKit::pref_toggle(const QString& text, const QString& key, bool default_on,
                                   std::function<void(bool)> on_change) {
    AppConfig* config = AppConfig::instance();
    // Without an AppConfig the switch still works and starts from the default.
    const bool on = config ? config->get_pref(key, default_on).toBool() : default_on;
    auto* s = new KitSwitch(text, on, 16);
    s->setFocusPolicy(Qt::TabFocus);
    press_on_enter(s);
    s->setCursor(Qt::PointingHandCursor);
    QPalette pal = s->palette();
    pal.setColor(QPalette::ButtonText, TEXT_SOFT);
    pal.setColor(QPalette::WindowText, TEXT_SOFT);
    s->setPalette(pal);
    // Connected after the switch got its starting state, so building it neither stores nor plays
    // anything. The key and callback are captured by copy, as they are used long after this
    // function returns. A later setChecked() from code that changes the state comes through here
    // too.
    QObject::connect(s, &QAbstractButton::toggled, s, [key, on_change](bool state) {
        // Stored first: the callback reads the new value.
        if (AppConfig* c = AppConfig::instance()) c->set_pref(key, state);
        // The callback is optional, and calling an empty std::function would throw.
        if (on_change) on_change(state);
        if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("click"));
    });
    return s;
}

// The slider counts whole steps from 0 to 20, while the preference holds a fraction from 0 to 1.
QWidget* DesktopKit::pref_slider(const QString& text, const QString& key, double default_value) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("pref_slider"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    KitLabel* caption = label(text, 15, TEXT_SOFT);
    caption->setMinimumWidth(150);
    layout->addWidget(caption);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, SLIDER_STEPS);
    slider->setSingleStep(1);
    slider->setPageStep(2);
    slider->setFocusPolicy(Qt::StrongFocus);
    slider->setCursor(Qt::PointingHandCursor);
    AppConfig* config = AppConfig::instance();
    const double value = config ? config->get_pref(key, default_value).toDouble() : default_value;
    // Clamped, then rounded to the nearest step: 0.37 gives 7.4 and so step 7, and 1.4 counts as
    // 1.0, step 20. The signals are not connected yet, so the stored value stays as it was until
    // the user acts.
    slider->setValue(int(std::lround(std::clamp(value, 0.0, 1.0) * SLIDER_STEPS)));
    slider->setStyleSheet(QStringLiteral("QSlider::groove:horizontal { height: 6px; border-radius: 3px; background: %1; }"
                                         "QSlider::sub-page:horizontal { border-radius: 3px; background: %2; }"
                                         "QSlider::handle:horizontal { width: 18px; margin: -7px 0; border-radius: 9px;"
                                         " background: %3; }"
                                         "QSlider::handle:horizontal:focus { border: 2px solid %4; }")
                              .arg(css(PANEL_2), css(GOLD), css(GOLD_2), css(TEXT)));
    layout->addWidget(slider, 1);
    auto store = [key, slider]() {
        // Dividing by a double keeps the fraction: step 7 is stored as 0.35, where whole-number
        // division would give 0.
        if (AppConfig* c = AppConfig::instance()) c->set_pref(key, slider->value() / double(SLIDER_STEPS));
    };
    // While the thumb is held nothing is stored; its release stores once.
    QObject::connect(slider, &QSlider::valueChanged, slider, [slider, store](int) {
        if (!slider->isSliderDown()) store();
    });
    // Release also fires for a thumb pressed and let go without moving; the present step is then
    // stored again and the sound still plays.
    QObject::connect(slider, &QSlider::sliderReleased, slider, [store]() {
        store();
        if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("chip_tap"));
    });
    return row;
}

QWidget* DesktopKit::section_title(const QString& text, const QString& sub) {
    KitBox* column = UiKit::vbox(2);
    KitBox* row = UiKit::hbox(10);
    auto* bar = new QWidget;
    bar->setFixedSize(4, 22);
    // Has the plain widget paint the background given by its style sheet.
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(css(GOLD)));
    row->add(bar, 0, Qt::AlignVCenter);
    row->add(heading(text, 20), 1, Qt::AlignVCenter);
    column->add(row);
    // Without a subtitle no label is added, so no blank line or spacing is left below the title.
    if (!sub.isEmpty()) {
        KitLabel* note = label(sub, 13, MUTED);
        note->setWordWrap(true);
        column->add(note);
    }
    return column;
}

void DesktopKit::press_on_enter(QAbstractButton* button) {
    // Not auto-default, which would leave Enter to a push button too: that
    // widens its size hint by a default-button frame it never draws.
    if (button) button->installEventFilter(new EnterPress(button));
}

// Meant to be called once for a control: each call adds a filter with its own home and scale, and
// two would both move the same widget.
void DesktopKit::hover_lift(QWidget* control, double scale_to) {
    if (!control) return;
    control->installEventFilter(new HoverLift(control, scale_to));
}
