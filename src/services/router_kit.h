#pragma once

#include <QString>

#include <memory>

class KitPanel;
class Modal;
class QWidget;

// The router's visuals, drawn by the interface kit: the theme, the toasts and
// the quit dialog. The kit's implementation is installed at start-up.
class RouterKit {
public:
    virtual ~RouterKit() = default;

    static RouterKit* installed();
    static void install(std::unique_ptr<RouterKit> kit);

    virtual void install_theme() = 0;
    // A toast panel styled for kind, as the kit's panel and as a plain widget.
    virtual KitPanel* toast_panel(const QString& text, const QString& kind, int max_width) = 0;
    virtual QWidget* toast(const QString& text, const QString& kind, int max_width) = 0;
    // Makes a toast made by toast() show text styled for kind again, as a new
    // one would, its fades stopped; false when it cannot, and a new one is made.
    virtual bool reuse_toast(QWidget* panel, const QString& text, const QString& kind, int max_width) = 0;
    // Fades a toast in from clear, or out to clear.
    virtual void fade_in(QWidget* node, double seconds) = 0;
    virtual void fade_out(QWidget* node, double seconds) = 0;

    struct Dialog {
        Modal* modal = nullptr;
        QWidget* widget = nullptr;
    };
    // The Stay / Exit dialog, open on screen.
    virtual Dialog open_quit_dialog(QWidget* screen, const QString& title, int width) = 0;
};
