#pragma once

#include "ui/ui_kit.h"

#include <QMargins>
#include <QRect>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// The base of every full screen: a gradient frame with a content area inset
// by a pad and the display's safe area, an optional watch of the on-screen
// keyboard, and on_back(), where the system back request and Escape go.
class ScreenBase : public QWidget {
    Q_OBJECT
public:
    static constexpr int DEFAULT_PAD = 28;
    static constexpr int SAFE_AREA_POLL_MS = 400;
    static constexpr int KEYBOARD_POLL_MS = 100;

    // What the display tells about itself, in physical pixels.
    struct Display {
        QRect safe_area;
        QSize screen_size;
        int keyboard_height = 0;
    };
    // Reads the display; tests replace it to play a phone.
    static std::function<Display()> display_probe;
    static Display read_display();

    explicit ScreenBase(QWidget* parent = nullptr);

    // Adds the backdrop and the content area; call once, before the layout.
    QWidget* setup_frame(const QColor& top = UiKit::BG_2, const QColor& bottom = UiKit::BG, int pad = DEFAULT_PAD);
    QWidget* content() const { return _content; }
    QVBoxLayout* content_layout() const { return _content_layout; }
    void watch_keyboard();
    virtual void on_back();

    int pad() const { return _pad; }
    int keyboard_height() const { return _keyboard; }
    QMargins margins() const { return _margins; }
    void recompute_margins();

signals:
    void keyboard_changed(int height);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool _is_mobile() const;

private:
    void _poll_safe_area();
    void _poll_keyboard();

    QWidget* _content = nullptr;
    QVBoxLayout* _content_layout = nullptr;
    int _pad = DEFAULT_PAD;
    int _keyboard = 0;
    QRect _last_safe;
    QMargins _margins;
    bool _watching_keyboard = false;
};
