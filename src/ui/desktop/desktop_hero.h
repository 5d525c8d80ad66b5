#pragma once

#include "ui/paint_cache.h"

#include <QWidget>

class KitLabel;
class QPushButton;

// The desktop lobby's banner: the app's name over a drawn red backdrop with
// a wheel, chips and balls, and the button that plays the featured game.
class DesktopHero : public QWidget {
    Q_OBJECT
public:
    static constexpr int MIN_H = 230;
    static constexpr int SUBTITLE_W = 420;
    static constexpr int BANDS = 24;
    static inline const QString KICKER = QStringLiteral("LIVE GAMES · VIRTUAL POINTS");
    static inline const QString LINE =
        QStringLiteral("Rounds run back to back. Every result comes from the server's fair, verifiable draw.");

    explicit DesktopHero(QWidget* parent = nullptr);

    // "PLAY " and the name in upper case; "PLAY NOW" for no name.
    void set_featured(const QString& game_name);

    KitLabel* title() const { return _title; }
    KitLabel* subtitle() const { return _subtitle; }
    QPushButton* play_button() const { return _play; }

    static void draw(QPainter& p, int w, int h);

signals:
    void play_pressed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitLabel* _title = nullptr;
    KitLabel* _subtitle = nullptr;
    QPushButton* _play = nullptr;
    PaintCache _cache;
};
