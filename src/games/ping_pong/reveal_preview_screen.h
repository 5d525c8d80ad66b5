#pragma once

#include "ui/screen_base.h"

#include <QList>

class GlossButton;
class KitLabel;
class PingPongStage;

// A developer screen, reached by no route, for trying the reveals: one
// stage over the window, a button per animal, EXIT, and the reduced-motion
// and sound switches. Betting is disabled.
class RevealPreviewScreen : public ScreenBase {
    Q_OBJECT
public:
    static inline const QColor BACKGROUND = QColor(0x030a07);
    static inline const QColor TITLE = QColor(0xf3d98b);
    static inline const QString TAG = QStringLiteral("PREVIEW \u00b7 reveal prototype \u00b7 betting disabled");

    explicit RevealPreviewScreen(QWidget* parent = nullptr);
    ~RevealPreviewScreen() override;

    PingPongStage* stage() const { return _stage; }
    QString status_text() const;
    const QList<GlossButton*>& animal_buttons() const { return _animals; }
    GlossButton* exit_button() const { return _exit; }
    GlossButton* motion_button() const { return _motion; }
    GlossButton* sound_button() const { return _sound; }

    void reveal(int n);
    void on_back() override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void _on_revealed(int n);
    void _refresh_switches();

    PingPongStage* _stage = nullptr;
    KitLabel* _status = nullptr;
    QList<GlossButton*> _animals;
    GlossButton* _exit = nullptr;
    GlossButton* _motion = nullptr;
    GlossButton* _sound = nullptr;
};
