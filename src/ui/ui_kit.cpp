/*
 * Builds the app's common widgets, colours, fonts and style sheet, and makes controls inside
 * scroll areas tell taps from drags. Buttons start in primary and take the application's theme;
 * the other button kinds put a sheet of their own on top. For scrolling, keep_scrollable sets up a
 * drag scroller and a keeper, whose sweeps call make_scrollable to hang a TapGuard on the
 * controls. The widget factories pass no parent, so the caller has to place or delete what it
 * gets.
 */
#include "ui/ui_kit.h"

#include "ui/drag_scroll.h"
#include "ui/gradient_background.h"
#include "ui/kit_box.h"
#include "ui/kit_button.h"
#include "ui/kit_check_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/kit_picture.h"
#include "ui/scroll_keeper.h"
#include "ui/tap_guard.h"

#include "services/sfx.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>

#include <algorithm>

// Replaces the alpha rather than scaling it: 16 percent gives 0.16 even if the colour was already
// translucent. Values outside 0 to 100 are clamped.
QColor UiKit::at(const QColor& c, double percent) {
    QColor out = c;
    out.setAlphaF(float(std::clamp(percent / 100.0, 0.0, 1.0)));
    return out;
}

// Moves each channel the share x of its way to full: with 0.08, a channel at 0.5 becomes 0.54 and
// one at 1 stays. Alpha is kept, so a transparent colour stays transparent.
QColor UiKit::lightened(const QColor& c, double x) {
    auto up = [x](float v) { return v + float(x) * (1.0f - v); };
    return QColor::fromRgbF(up(c.redF()), up(c.greenF()), up(c.blueF()), c.alphaF());
}

// Scales the channels and keeps alpha: 0.2 takes a channel from 0.5 to 0.4.
QColor UiKit::darkened(const QColor& c, double x) {
    const float k = float(1.0 - x);
    return QColor::fromRgbF(c.redF() * k, c.greenF() * k, c.blueF() * k, c.alphaF());
}

StyleBox UiKit::box(const QColor& bg, double radius, const QColor& border, int border_w, double pad) {
    StyleBox b;
    b.bg = bg;
    b.radius = radius;
    b.border_w = std::max(0, border_w);
    // Without a width the colour is dropped as well, so has_border is false whichever of the two
    // is looked at.
    b.border = b.border_w > 0 ? border : QColor(Qt::transparent);
    b.pad = pad;
    return b;
}

namespace {
QFont make_font(const QStringList& families, int weight, int size) {
    QFont f;
    f.setFamilies(families);
    f.setWeight(QFont::Weight(weight));
    // Qt refuses a pixel size of zero or less, hence the floor of 1.
    f.setPixelSize(std::max(1, size));
    // Greyscale antialiasing: text is scaled with the stage, sub-pixel would fringe.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return f;
}
}  // namespace

QFont UiKit::default_font(int size) { return make_font(FAMILIES, QFont::Normal, size); }

const QFont& UiKit::bold_font() {
    // Built on the first call and shared from then on. Other sizes come from sized, which changes
    // a copy.
    static const QFont font = make_font(FAMILIES, 700, 26);
    return font;
}

const QFont& UiKit::black_font() {
    static const QFont font = make_font(BLACK_FAMILIES, 900, 26);
    return font;
}

QFont UiKit::sized(const QFont& font, int px) {
    QFont f = font;
    f.setPixelSize(std::max(1, px));
    return f;
}

KitLabel* UiKit::label(const QString& text, int size, const QColor& color, bool bold) {
    auto* l = new KitLabel(text);
    l->setFont(bold ? sized(bold_font(), size) : default_font(size));
    l->set_color(color);
    return l;
}

KitLabel* UiKit::title(const QString& text, int size) { return label(text, size, TEXT, true); }

// Hands back the label it was given, null included, so it can wrap a call to label or title.
KitLabel* UiKit::outlined(KitLabel* label, const QColor& outline, int px) {
    if (label) label->set_outline(outline, px);
    return label;
}

void UiKit::play_click() {
    if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("click"));
}

QPushButton* UiKit::primary(const QString& text, int height) {
    auto* b = new KitButton(text);
    b->setMinimumHeight(height);
    b->setFont(default_font(28));
    // Pressing the button leaves the focus where it is, for instance in a text field.
    b->setFocusPolicy(Qt::NoFocus);
    // The sound comes with the press, not the click, so a press that later turns into a drag has
    // already been heard.
    QObject::connect(b, &QPushButton::pressed, b, []() { play_click(); });
    return b;
}

// Starts from primary, so size, font and click sound are shared, then sets a sheet on the button
// itself, which takes precedence over the application's.
QPushButton* UiKit::_restyled(const QString& text, int height, const QColor& fill, const QColor& border,
                              const QColor& text_color) {
    QPushButton* b = primary(text, height);
    // A fully transparent border gets no width. The three states share this width, so the button's
    // padding and edge don't shift between them.
    const int width = border.alpha() > 0 ? 2 : 0;
    const StyleBox normal = box(fill, 16, border, width, 22);
    const StyleBox hovered = box(lightened(fill, 0.08), 16, border, width, 22);
    // Pressing darkens the fill and turns the border gold. For ghost, whose fill has no alpha, the
    // gold border is the visible part of the change.
    const StyleBox pressed = box(darkened(fill, 0.2), 16, GOLD, width, 22);
    const QString color = StyleBox::css_color(text_color);
    // Only the enabled states: the disabled look stays the theme's.
    b->setStyleSheet(QStringLiteral("QPushButton:enabled { %1 color: %4; }"
                                    "QPushButton:enabled:hover { %2 color: %4; }"
                                    "QPushButton:enabled:pressed { %3 color: %4; }")
                         .arg(normal.qss(), hovered.qss(), pressed.qss(), color));
    return b;
}

QPushButton* UiKit::secondary(const QString& text, int height) { return _restyled(text, height, PANEL_2, LINE, TEXT); }

QPushButton* UiKit::ghost(const QString& text, int height) {
    return _restyled(text, height, QColor(Qt::transparent), LINE, TEXT_SOFT);
}

QPushButton* UiKit::danger(const QString& text, int height) {
    return _restyled(text, height, at(DANGER, 16), at(DANGER, 60), QColor(0xffd1da));
}

KitPanel* UiKit::card(const QColor& bg, int radius, int pad) { return new KitPanel(box(bg, radius, LINE, 1, pad)); }

KitBox* UiKit::vbox(int sep) { return new KitBox(QBoxLayout::TopToBottom, sep); }

KitBox* UiKit::hbox(int sep) { return new KitBox(QBoxLayout::LeftToRight, sep); }

QWidget* UiKit::spacer(int min_size) {
    auto* w = new QWidget;
    w->setMinimumSize(min_size, min_size);
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Presses pass through the empty space to whatever lies behind it.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return w;
}

QLineEdit* UiKit::field(const QString& placeholder, bool secret) {
    auto* f = new QLineEdit;
    f->setPlaceholderText(placeholder);
    f->setMinimumHeight(84);
    f->setFont(default_font(28));
    f->setAttribute(Qt::WA_InputMethodEnabled);
    if (secret) f->setEchoMode(QLineEdit::Password);
    return f;
}

KitCheckBox* UiKit::check_box(const QString& text, bool on, int size) { return new KitCheckBox(text, on, size); }

QLabel* UiKit::picture(const QImage& image, QSize size) {
    // A null image gives no widget, so callers must check the result before placing it.
    if (image.isNull()) return nullptr;
    return new KitPicture(image, size);
}

KitPanel* UiKit::badge(const QString& text, const QColor& bg, const QColor& fg, int size) {
    // The huge radius asks for a pill: radius_for cuts it to half the shorter side, 20 for a box
    // 40 high.
    auto* panel = new KitPanel(box(bg, 999, Qt::transparent, 0, 12));
    KitLabel* l = label(text, size, fg);
    l->setAlignment(Qt::AlignCenter);
    panel->add(l, 0, Qt::AlignCenter);
    // Fixed both ways, so a layout keeps the badge at its size hint instead of stretching it.
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return panel;
}

StyleBox UiKit::toast_style(const QString& kind) {
    // Kinds not matched below keep this neutral panel colour.
    QColor base = PANEL_2;
    if (kind == QLatin1String("error")) base = QColor(0x5b1225);
    else if (kind == QLatin1String("success")) base = QColor(0x0f4d2c);
    else if (kind == QLatin1String("warn")) base = QColor(0x5a3a07);
    return box(at(base, 96), 18, QColor(255, 255, 255, 31), 1, 22);
}

// States are compared exactly, case included; one that isn't listed, such as an empty string,
// comes out muted.
QColor UiKit::status_color(const QString& state) {
    if (state == QLatin1String("won")) return SUCCESS;
    if (state == QLatin1String("lost") || state == QLatin1String("rejected")) return DANGER;
    if (state == QLatin1String("void") || state == QLatin1String("refunded") || state == QLatin1String("reversed"))
        return WARNING;
    if (state == QLatin1String("accepted")) return VIOLET;
    return MUTED;
}

GradientBackground* UiKit::gradient_background(const QColor& top, const QColor& bottom) {
    return new GradientBackground(top, bottom);
}

UiKit::BallColors UiKit::ball_colors(int n) {
    // Wraps any ball number into 0 to 3. In C++ the remainder of a negative number is negative, so
    // 4 is added before the second remainder: 1 and 5 give 0, while 0 goes through -1 to 3.
    const int i = (((n - 1) % 4) + 4) % 4;
    return BALLS[size_t(i)];
}

// Order matters in this sheet: of rules with equal weight the later one wins. Pressed therefore
// follows hover, since a pressed button is usually hovered too, and disabled comes last.
QString UiKit::build_theme() {
    auto css = StyleBox::css_color;
    const StyleBox btn = box(GOLD, 16, Qt::transparent, 0, 22);
    const StyleBox btn_hover = box(GOLD_2, 16, Qt::transparent, 0, 22);
    const StyleBox btn_pressed = box(darkened(GOLD, 0.15), 16, Qt::transparent, 0, 22);
    const StyleBox btn_disabled = box(QColor::fromRgbF(0.35f, 0.38f, 0.5f, 0.5f), 16, Qt::transparent, 0, 22);
    const QColor disabled_text = QColor::fromRgbF(0.8f, 0.82f, 0.9f, 0.6f);
    const QColor field_bg(0x0b1130);
    // A pad of 18 alone would give 11 px above and below. The field rules add their own top and
    // bottom padding after the box's text, where the later declaration wins.
    StyleBox field = box(field_bg, 14, LINE, 2, 18);
    const StyleBox field_focus = box(field_bg, 14, GOLD, 2, 18);
    const StyleBox field_ro = box(field_bg, 14, LINE, 1, 18);
    const StyleBox panel = box(PANEL, 22, LINE, 1, 20);

    QString s;
    s += QStringLiteral("QLabel { background: transparent; }\n");
    s += QStringLiteral("QPushButton { %1 color: %2; outline: none; }\n").arg(btn.qss(), css(GOLD_INK));
    s += QStringLiteral("QPushButton:hover { %1 color: %2; }\n").arg(btn_hover.qss(), css(GOLD_INK));
    s += QStringLiteral("QPushButton:pressed { %1 color: %2; }\n").arg(btn_pressed.qss(), css(GOLD_INK));
    s += QStringLiteral("QPushButton:disabled { %1 color: %2; }\n").arg(btn_disabled.qss(), css(disabled_text));
    // Fields keep the 16 px top and bottom margins the theme asks for.
    s += QStringLiteral("QLineEdit { %1 padding-top: 16px; padding-bottom: 16px; color: %2; "
                        "selection-background-color: %3; }\n")
             .arg(field.qss(), css(TEXT), css(at(GOLD, 35)));
    s += QStringLiteral("QLineEdit:focus { %1 padding-top: 16px; padding-bottom: 16px; }\n").arg(field_focus.qss());
    // Placed after the focus rule, so a read-only field keeps its thin plain border even when
    // focused.
    s += QStringLiteral("QLineEdit:read-only { %1 padding-top: 16px; padding-bottom: 16px; }\n").arg(field_ro.qss());
    // Applies only to frames whose object name is panel, not to frames in general.
    s += QStringLiteral("QFrame#panel { %1 }\n").arg(panel.qss());
    s += QStringLiteral("QProgressBar { background-color: %1; border-radius: 8px; border: none; color: %2; "
                        "text-align: center; }\n"
                        "QProgressBar::chunk { background-color: %3; border-radius: 8px; }\n")
             .arg(css(QColor(255, 255, 255, 20)), css(TEXT), css(GOLD));
    // Zero-height line controls remove the arrow buttons, leaving only the handle on a clear
    // track.
    s += QStringLiteral("QScrollBar:vertical { background: transparent; width: 12px; border-radius: 6px; margin: 0; }\n"
                        "QScrollBar::handle:vertical { background: %1; border-radius: 6px; min-height: 24px; }\n"
                        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }\n"
                        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }\n")
             .arg(css(MUTED));
    // The handle's negative margin lets it stand 4 px beyond the 12 px groove above and below.
    // That makes it 20 px high, and with its width of 20 and radius of 10 it is round.
    s += QStringLiteral("QSlider::groove:horizontal { background: %1; border-radius: 6px; height: 12px; "
                        "margin: 4px 0; }\n"
                        "QSlider::sub-page:horizontal { background: %2; border-radius: 6px; margin: 4px 0; }\n"
                        "QSlider::handle:horizontal { background: %3; border-radius: 10px; width: 20px; "
                        "margin: -4px 0; }\n")
             .arg(css(QColor(255, 255, 255, 26)), css(GOLD), css(GOLD_2));
    // The second selector reaches the content widget, which is a child of the viewport, which is a
    // child of the scroll area.
    s += QStringLiteral("QScrollArea { background: transparent; border: none; }\n"
                        "QScrollArea > QWidget > QWidget { background: transparent; }\n");
    return s;
}

void UiKit::install_theme() {
    QApplication::setFont(default_font(26));
    // Starts from the current palette, so the roles not set here keep their colours.
    QPalette pal = QApplication::palette();
    pal.setColor(QPalette::WindowText, TEXT);
    pal.setColor(QPalette::Text, TEXT);
    pal.setColor(QPalette::PlaceholderText, MUTED);
    pal.setColor(QPalette::Highlight, at(GOLD, 35));
    QApplication::setPalette(pal);
    // Style sheets belong to QApplication; with no application object, or one of another class,
    // this step is skipped.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) app->setStyleSheet(build_theme());
}

// The second press of a double click arrives as its own event type, so it doesn't count as a tap
// here.
bool UiKit::is_tap(const QEvent* event) {
    if (!event || event->type() != QEvent::MouseButtonPress) return false;
    return static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
}

void UiKit::scroll_friendly(QAbstractButton* button) {
    // One guard per button is enough: a second would feed the same movements to the drag scroller
    // again.
    if (!button || TapGuard::of(button)) return;
    new TapGuard(button);
}

// Meant to be asked while a click or release is handled. The answer stands until the next left
// press, and is false for a button without a guard.
bool UiKit::was_drag(const QAbstractButton* button) {
    const TapGuard* guard = TapGuard::of(button);
    return guard && guard->dragged();
}

void UiKit::make_scrollable(QWidget* root) {
    if (!root) return;
    // New guards become children of w, not of root, so the list being walked doesn't change under
    // the loop.
    for (QObject* child : root->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            scroll_friendly(b);
        } else if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QTextEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w) &&
                   !qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QProgressBar*>(w) &&
                   !qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QAbstractScrollArea*>(w) &&
                   !TapGuard::of(w)) {
            // Controls that take presses themselves pass them on to the list.
            new TapGuard(w);
        }
        // Goes down into the controls passed over above as well, so buttons inside a nested scroll
        // area are also guarded.
        make_scrollable(w);
    }
}

ScrollKeeper* UiKit::keep_scrollable(QScrollArea* scroll) {
    if (!scroll) return nullptr;
    // Calling this again for the same area returns the first keeper and adds nothing.
    if (ScrollKeeper* existing = ScrollKeeper::of(scroll)) return existing;
    if (!DragScroll::of(scroll)) new DragScroll(scroll);
    // The keeper schedules a sweep as it is built, so rows already in the area are covered without
    // another call. The scroll area owns it.
    return new ScrollKeeper(scroll);
}
