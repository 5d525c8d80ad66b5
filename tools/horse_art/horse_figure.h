#pragma once

#include "horse_pose.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QTransform>

class QPainter;

// Paints one racer (horse, tack and jockey in the racer's silks) in a pose,
// in source pixels of the render cell; the caller scales the painter.
class HorseFigure {
public:
    enum class Pattern { PLAIN, HOOPS, SASH, CHEVRON, SLEEVES, HALVES };

    struct Look {
        QColor coat;
        QColor mane;
        QColor points;   // lower legs
        QColor silk;
        QColor silk_2;   // the jersey's pattern and the cap's peak
        Pattern pattern = Pattern::PLAIN;
        bool blaze = false;
        int socks = 0;   // bit per leg (HorsePose::Leg) with a white sock
    };

    // The look of racer n (1-12): its silk, a pattern and a coat of its own.
    static Look racer(int n);

    explicit HorseFigure(const Look& look) : _look(look) {}
    void paint(QPainter& p, const HorsePose& pose) const;

private:
    struct Rider {
        QPointF hip, knee, ankle, toe, shoulder, head, elbow, hand, far_elbow, far_hand;
    };

    QTransform _body(const HorsePose& pose) const;
    QPainterPath _trunk(const HorsePose& pose, const QTransform& t, QPointF& poll, QPointF& mouth) const;
    void _paint_leg(QPainter& p, const HorsePose& pose, const QTransform& t, int leg, bool far,
                    const QPainterPath& trunk) const;
    void _paint_tail(QPainter& p, const HorsePose& pose, const QTransform& t) const;
    void _paint_mane(QPainter& p, const HorsePose& pose, const QTransform& t) const;
    void _paint_head_details(QPainter& p, const HorsePose& pose, const QTransform& t, QPointF poll) const;
    void _paint_tack(QPainter& p, const QTransform& t) const;
    Rider _rider(const HorsePose& pose, const QTransform& t) const;
    void _paint_rider(QPainter& p, const Rider& r, bool far_arm_only) const;
    QPainterPath _jersey_path(const Rider& r) const;

    Look _look;
};
