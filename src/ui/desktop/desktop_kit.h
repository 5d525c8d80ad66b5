#pragma once

#include "ui/style_box.h"

#include <QColor>
#include <QString>

#include <functional>

class ElidedLabel;
class QVBoxLayout;
class KitLabel;
class KitPanel;
class KitSwitch;
class QAbstractButton;
class QLineEdit;
class QPushButton;
class QWidget;

// The desktop edition's look: a dark red, black and gold palette, the header
// height and the factories every desktop screen and page builds its controls
// with, over the core kit's labels, boxes and fonts. Sizes are in pixels of
// the 1280 x 720 layout.
class DesktopKit {
public:
    DesktopKit() = delete;

    static inline const QColor BG = QColor(0x0a0607);
    static inline const QColor BG_2 = QColor(0x16090c);
    static inline const QColor PANEL = QColor(0x1d0c10);
    static inline const QColor PANEL_2 = QColor(0x2a1117);
    static inline const QColor RED = QColor(0x8e1b24);
    static inline const QColor RED_2 = QColor(0xb3202e);
    static inline const QColor RED_DEEP = QColor(0x3d0a10);
    static inline const QColor GOLD = QColor(0xf5c04a);
    static inline const QColor GOLD_2 = QColor(0xffe08a);
    static inline const QColor GOLD_INK = QColor(0x2b1703);
    static inline const QColor GOLD_PRESSED = QColor(0xe0a52e);
    static inline const QColor TEXT = QColor(0xf7efe6);
    static inline const QColor TEXT_SOFT = QColor(0xd9c8bd);
    static inline const QColor MUTED = QColor(0xa8928a);
    static inline const QColor LINE = QColor::fromRgbF(0.96f, 0.75f, 0.29f, 0.18f);
    static inline const QColor SUCCESS = QColor(0x2fbf71);
    static inline const QColor DANGER = QColor(0xff5a6a);
    static inline const QColor FIELD_BG = QColor(0x12080a);

    static constexpr double HEADER_H = 64.0;
    static constexpr double SLIDER_STEP = 0.05;
    static constexpr int SLIDER_STEPS = 20;
    static constexpr double LIFT_SECONDS = 0.12;

    static StyleBox box(const QColor& bg, double radius = 12, const QColor& border = Qt::transparent,
                        int border_w = 0, double pad = 12);
    static KitLabel* label(const QString& text, int size = 16, const QColor& color = TEXT, bool bold = false);
    // A label() that cuts its text with an ellipsis to the width it is given.
    static ElidedLabel* elided_label(const QString& text, int size = 16, const QColor& color = TEXT, bool bold = false);
    // Fills page with a frameless vertical scroll area and returns the column
    // inside it, its sides inset by side_margin and 24 px above and below.
    static QVBoxLayout* scroll_page(QWidget* page, int side_margin);
    static KitLabel* heading(const QString& text, int size = 28);
    static KitPanel* panel(const QColor& bg = PANEL, int radius = 14, int pad = 18, const QColor& border = LINE);
    static QPushButton* gold_button(const QString& text, int height = 46, int font = 17);
    static QPushButton* red_button(const QString& text, int height = 42, int font = 16);
    static QPushButton* ghost_button(const QString& text, int height = 40, int font = 15);
    static QLineEdit* field(const QString& placeholder, bool secret = false);
    // The switch starts from the stored preference; each toggle stores the
    // choice first, then calls on_change, then clicks.
    static KitSwitch* pref_toggle(const QString& text, const QString& key, bool default_on = true,
                                  std::function<void(bool)> on_change = {});
    // A drag is stored once, when it ends (with a tap sound); keys and track
    // clicks are stored at once, silently.
    static QWidget* pref_slider(const QString& text, const QString& key, double default_value);
    static QWidget* section_title(const QString& text, const QString& sub = QString());
    // The control grows to scale_to about its centre under the mouse.
    static void hover_lift(QWidget* control, double scale_to = 1.03);
    // Enter and Return press the button while it has the keyboard focus, as Space does.
    static void press_on_enter(QAbstractButton* button);
    // The keyboard-focus look: an unfilled gold ring.
    static StyleBox _focus_ring(double radius);

    // The style sheet of a filled desktop button (gold and red).
    static QString filled_qss(const QColor& normal, const QColor& hover, const QColor& pressed, const QColor& ink);
    static QString ghost_qss();
    // A scroll area without a frame and with a thin gold-on-panel bar.
    static QString scroll_qss();
};
