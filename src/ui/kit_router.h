/*
 * Declares the toast calls as a pair: reuse_toast refits a panel that toast or toast_panel made
 * before and returns false when the widget it gets can't serve as one.
 */
#pragma once

#include "services/router_kit.h"

// The router's theme, toasts and quit dialog in the interface kit's style.
class KitRouter : public RouterKit {
public:
    void install_theme() override;
    KitPanel* toast_panel(const QString& text, const QString& kind, int max_width) override;
    QWidget* toast(const QString& text, const QString& kind, int max_width) override;
    bool reuse_toast(QWidget* panel, const QString& text, const QString& kind, int max_width) override;
    void fade_in(QWidget* node, double seconds) override;
    void fade_out(QWidget* node, double seconds) override;
    Dialog open_quit_dialog(QWidget* screen, const QString& title, int width) override;
};
