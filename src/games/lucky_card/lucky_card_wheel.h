#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "games/kit/round/draw_waiters.h"
#include "games/wheels/wheel_motion.h"
#include "ui/paint_cache.h"

class QPainter;

// The result wheel of Duziv Uver 12: twelve card segments in WHEEL order in
// a gold rim with 24 bulbs, a hinged pointer at the top and a hub medallion
// showing the drawn card. It turns, ticks and shows; it decides nothing and
// takes no input. The face is baked once per size, device scale and quality
// and turned as a whole.
//
// Every land_on completes exactly once: Landed when seated on its card,
// Superseded by a newer land_on, Cancelled by cancel() or the wheel going,
// Refused for a text that is not a card (nothing changes).
class LuckyCardWheel : public QWidget {
    Q_OBJECT
public:
    using State = WheelMotion::State;

    static constexpr double RIM = 0.115;
    static constexpr double HUB = 0.3;
    static constexpr double NORMAL_LAND_S = 4.6;
    static constexpr int BULBS = 24;
    // The bulbs' strength while they do not twinkle: the middle of their swing.
    static constexpr double BULB_STEADY = 0.775;
    // How long the seated card's bounce lasts (it is gone well before).
    static constexpr double SEAT_BOUNCE_S = 2.5;
    static inline const QColor CRIMSON = QColor(0xa3122a);
    static inline const QColor LACQUER = QColor(0x1d1b26);
    static inline const QColor IVORY = QColor(0xfbf3dc);

    explicit LuckyCardWheel(QWidget* parent = nullptr);
    ~LuckyCardWheel() override;

    State state() const { return _motion.state; }
    double rotation_angle() const { return _motion.rotation; }
    double velocity() const { return _motion.velocity; }
    double pointer_angle() const { return _motion.pointer_angle; }
    const WheelMotion& motion() const { return _motion; }
    // The card shown as the result; empty for none.
    const QString& highlight() const { return _highlight; }
    const QString& pending_text() const { return _pending_text; }
    void set_pending_text(const QString& text);
    // Places the wheel at a rotation, at rest in its current state (tests and tools).
    void set_rotation(double rotation, double velocity = 0.0);

    void start_spin();
    QCoro::Task<RollOutcome> land_on(QString card, double seconds = NORMAL_LAND_S);
    void show_card(const QString& card);
    void release();
    void cancel();

    QString card_under_pointer() const;
    double radius() const;
    QPointF center() const;
    // The medallion's card, and its centre in global coordinates.
    QRectF card_rect() const;
    QPointF card_global_center() const;
    int generation() const { return _generation; }
    int waiting() const { return _waiters.count(); }

    // The lobby's miniature; needs no wheel and no atlas.
    static void draw_mini(QPainter& p, QPointF c, double r, double rot = 0.0);

    // Diagnostic counters.
    int face_renders = 0;
    // The face is kept for the process, for a wheel opened again; this lets it go.
    static void drop_kept_face();
    int ticks() const { return _motion.ticks; }

signals:
    void landed(const QString& card);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _on_frame(double dt);
    // By value: the card may be the landing's own, which seating clears.
    void _seat(QString card);
    void _rebake();
    void _bake_face(double scale);
    void _paint_face(QPainter& p, double F, bool simple) const;
    void _paint_body(QPainter& p, QPointF c, double r, bool simple);
    void _paint_bulbs(QPainter& p, QPointF c, double r, bool simple) const;
    const QImage& _turning_face(bool simple);
    void _paint_turning_face(QPainter& p, QPointF c, bool simple);
    // The face and its smear painted where they are shown, nothing kept.
    void _paint_face_straight(QPainter& p, QPointF c, bool simple);
    void _paint_highlight(QPainter& p, QPointF c) const;
    void _paint_medallion(QPainter& p, QPointF c, double r, bool simple) const;
    void _paint_pointer(QPainter& p, QPointF c, double r, bool simple) const;
    void _paint_pending(QPainter& p, QPointF c, double r) const;
    double _pulse() const;
    // The bulbs chase while it spins and twinkle with ambient motion.
    bool _twinkling() const;

    WheelMotion _motion;
    DrawWaiters _waiters;
    QString _highlight;
    QString _pending_text;
    QString _landing_card;
    int _generation = 0;
    double _time = 0.0;
    // Since seating; starts long decayed so a shown card does not bounce.
    double _since_seat = 100.0;
    int _face_radius = 0;
    double _face_scale = 0.0;
    QImage _face;
    // The face with its motion-blur copies over it, for the speed it was made at.
    QImage _blurred;
    double _blur_velocity = 0.0;
    int _blur_copies = 0;
    PaintCache _body_cache;
};
