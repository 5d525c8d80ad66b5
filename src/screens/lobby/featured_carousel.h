#pragma once

#include "screens/lobby/lobby_screen.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class QVariantAnimation;

// The horizontally paged carousel of the playable games under "LIVE NOW":
// one page per game, changed by a swipe or by itself every 6 s.
class LobbyScreen::FeaturedCarousel : public QWidget {
    Q_OBJECT
public:
    static constexpr double AUTO_S = 6.0;
    static constexpr double MOVE_S = 0.45;
    // A drag further than this share of the width turns the page.
    static constexpr double SWIPE_SHARE = 0.15;
    static constexpr int HEIGHT = 340;
    static constexpr int DOTS_HEIGHT = 28;

    explicit FeaturedCarousel(QWidget* parent = nullptr);
    ~FeaturedCarousel() override;

    QList<FeaturedCard*> pages;
    int index = 0;
    double offset = 0.0;
    double drag_start = -1.0;
    double drag_distance = 0.0;
    double elapsed = 0.0;

    void set_rows(const QList<QVariantMap>& rows);
    void set_live(const QString& slug, const QString& text);
    void set_gullak(const QString& slug, bool enabled, double percent, bool hot);
    void go(int i);

    // The pointer, in the carousel's own coordinates.
    void press(double x);
    void move(double x);
    void release(double x);
    bool dragging() const { return drag_start >= 0; }

    // One frame: the auto-advance.
    void advance(double dt);
    // The dots strip; null with fewer than two pages.
    QWidget* dots() const { return _dots; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _layout();
    void _end_drag_watch();
    QPointF _local(QObject* receiver, QPointF pos) const;

    // Where the pages out of sight wait: never shown, outside the window.
    QWidget _shelf;
    QWidget* _dots = nullptr;
    QPointer<QVariantAnimation> _anim;
    bool _watching = false;
};
