#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>

class KitSwitch;
class QPushButton;

// The shell's settings page: graphics quality and motion, sound and music,
// full screen and window size, the account and the About facts. Every
// choice takes effect at once and is stored in the settings file.
class DesktopSettings : public QWidget {
    Q_OBJECT
public:
    static inline const QList<QSize> WINDOW_SIZES{{1366, 768}, {1600, 900}, {1920, 1080}};
    static inline const QSize HEADLESS_AREA{1920, 1080};
    static inline const QString TOO_LARGE = QStringLiteral("Larger than this screen");
    static constexpr int KEY_WIDTH = 110;

    // The usable area of the screen holding the window; tests stand one in.
    static std::function<QRect()> usable_area_probe;
    static QRect usable_area();

    // A row of a muted key of fixed width and its value, cut with an
    // ellipsis when it does not fit.
    static QWidget* _kv(const QString& key, const QString& value);

    explicit DesktopSettings(QWidget* parent = nullptr);

    QList<QPushButton*> quality_buttons;
    QList<QPushButton*> size_buttons;
    QPushButton* maximise_button = nullptr;
    KitSwitch* fullscreen_switch = nullptr;
    QPushButton* profile_button = nullptr;
    QPushButton* sign_out_button = nullptr;

    void _set_quality(int level);

private:
    void _style_quality();
    void _choose_size(QSize size);
};
