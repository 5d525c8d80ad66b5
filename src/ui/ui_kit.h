#pragma once

#include "ui/style_box.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <array>

class GradientBackground;
class KitBox;
class KitCheckBox;
class KitLabel;
class KitPanel;
class QLabel;
class QAbstractButton;
class QEvent;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWidget;
class ScrollKeeper;

// The app's one source of look: palette, style boxes, the root theme, the two
// shared heavy fonts and the factories every screen builds its controls with.
class UiKit {
public:
    UiKit() = delete;

    static inline const QColor BG = QColor(0x070a1b);
    static inline const QColor BG_2 = QColor(0x0d1333);
    static inline const QColor PANEL = QColor(0x121a40);
    static inline const QColor PANEL_2 = QColor(0x1a2456);
    static inline const QColor LINE = QColor::fromRgbF(0.58f, 0.7f, 1.0f, 0.16f);
    static inline const QColor TEXT = QColor(0xf4f7ff);
    static inline const QColor TEXT_SOFT = QColor(0xc5d0ea);
    static inline const QColor MUTED = QColor(0x8fa1c7);
    static inline const QColor GOLD = QColor(0xf5b82e);
    static inline const QColor GOLD_2 = QColor(0xffd977);
    static inline const QColor GOLD_INK = QColor(0x3b2306);
    static inline const QColor VIOLET = QColor(0x6d5dfc);
    static inline const QColor SUCCESS = QColor(0x22c55e);
    static inline const QColor DANGER = QColor(0xf43f5e);
    static inline const QColor WARNING = QColor(0xf59e0b);

    struct BallColors {
        QColor light, mid, dark;
        bool operator==(const BallColors&) const = default;
    };
    // green, pink, orange, violet: the order of the ball textures.
    static inline const std::array<BallColors, 4> BALLS{{
        {QColor(0x8af0b0), QColor(0x17a34a), QColor(0x0b5d2a)},
        {QColor(0xffb3d4), QColor(0xe5397f), QColor(0x8a1446)},
        {QColor(0xffd3a0), QColor(0xf2791c), QColor(0x8f3c06)},
        {QColor(0xd4c4ff), QColor(0x7c4dff), QColor(0x3b1d9a)},
    }};

    static constexpr double TAP_SLOP_PX = 14.0;
    static inline const QStringList FAMILIES{"Inter", "Roboto", "Noto Sans", "Helvetica Neue", "Arial", "sans-serif"};
    static inline const QStringList BLACK_FAMILIES{"Inter", "Roboto", "Noto Sans", "Helvetica Neue", "Arial Black",
                                                   "sans-serif"};

    // Colour arithmetic shared by the kit and the widgets.
    static QColor at(const QColor& c, double percent);
    static QColor lightened(const QColor& c, double x);
    static QColor darkened(const QColor& c, double x);

    static StyleBox box(const QColor& bg, double radius = 18, const QColor& border = Qt::transparent,
                        int border_w = 0, double pad = 16);

    // Fonts: the theme's regular one at a pixel size, and the two shared heavy ones.
    static QFont default_font(int size = 26);
    static const QFont& bold_font();
    static const QFont& black_font();
    static QFont sized(const QFont& font, int px);

    static KitLabel* label(const QString& text, int size = 26, const QColor& color = TEXT, bool bold = false);
    static KitLabel* title(const QString& text, int size = 40);
    static KitLabel* outlined(KitLabel* label, const QColor& outline = QColor(0, 0, 0, 191), int px = 4);
    static QPushButton* primary(const QString& text, int height = 84);
    static QPushButton* secondary(const QString& text, int height = 72);
    static QPushButton* ghost(const QString& text, int height = 64);
    static QPushButton* danger(const QString& text, int height = 72);
    static KitPanel* card(const QColor& bg = PANEL, int radius = 22, int pad = 20);
    static KitBox* vbox(int sep = 14);
    static KitBox* hbox(int sep = 12);
    static QWidget* spacer(int min_size = 0);
    static QLineEdit* field(const QString& placeholder, bool secret = false);
    static KitCheckBox* check_box(const QString& text, bool on, int size = 24);
    static KitPanel* badge(const QString& text, const QColor& bg, const QColor& fg = TEXT, int size = 18);
    // A fixed-size picture (a KitPicture), kept in the device pixels it is
    // shown at so it stays sharp on a scaled window; nullptr for a missing image.
    static QLabel* picture(const QImage& image, QSize size);
    static StyleBox toast_style(const QString& kind);
    static QColor status_color(const QString& state);
    // The caller parents it; it then fills its parent and lets the pointer through.
    static GradientBackground* gradient_background(const QColor& top, const QColor& bottom);
    static BallColors ball_colors(int n);

    // The root style sheet, and installing it with the default font on the app.
    static QString build_theme();
    static void install_theme();

    // Pointer rules: taps, and buttons that let a drag scroll their list.
    static bool is_tap(const QEvent* event);
    static void scroll_friendly(QAbstractButton* button);
    static bool was_drag(const QAbstractButton* button);
    static void make_scrollable(QWidget* root);
    static ScrollKeeper* keep_scrollable(QScrollArea* scroll);

    // The sound every kit button makes when pressed.
    static void play_click();

private:
    static QPushButton* _restyled(const QString& text, int height, const QColor& fill, const QColor& border,
                                  const QColor& text_color);
};
