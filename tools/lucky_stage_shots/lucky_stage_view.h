#pragma once

// What the Lucky 3 Dice stage's pictures and bench stand it in: the table
// view's camera fit, and a plain felt and two board pictures in place of the
// table's painting.
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/gl/camera3d.h"
#include "engine/gl/texture.h"
#include "games/lucky_dice/lucky_camera_fit.h"
#include "games/lucky_dice/lucky_dice_table.h"
#include "games/lucky_dice/lucky_stage.h"

namespace lucky_view {

using G = LuckyTableGeometry;

inline QVector3D qv(const Vec3& v) { return {float(v.x), float(v.y), float(v.z)}; }
inline Vec3 vec(const QVector3D& q) { return {q.x(), q.y(), q.z()}; }

// Everything the camera must hold: the rails to their crown, the apron's
// foot, the jar to its knob and the boards.
inline QList<Vec3> hull_points() {
    QList<Vec3> pts = LuckyStage::rail_points();
    for (const Vec3& p : LuckyStage::rail_points()) pts.append({p.x, G::FELT_Y - 1.2, p.z});
    // The rail tube's crown, above the outer edge.
    const double r = LuckyStage::RAIL_R;
    for (const QPointF& p : LuckyStage::outline(G::felt_world_rect(), r, 6))
        pts.append({p.x(), G::FELT_Y + 1.55 * r, p.y()});
    for (int k = 0; k < 16; ++k) {
        const double a = 2 * std::numbers::pi * k / 16;
        const Vec3 d{std::cos(a), 0, std::sin(a)};
        pts.append(G::DOME_C + d * (G::BASE_R * 1.06) + Vec3{0, G::FELT_Y, 0});
        pts.append(G::DOME_C + d * (G::DOME_R + 0.2) + Vec3{0, G::DOME_H + 0.1, 0});
        pts.append(G::DOME_C + d * 0.45 + Vec3{0, G::DOME_H + G::LID_H + 0.55, 0});
        // The lid's dome, a little outside it.
        for (int j = 1; j < 6; ++j) {
            const double b = std::numbers::pi / 12 * j;
            pts.append(G::DOME_C + d * ((G::DOME_R + 0.1) * std::cos(b)) +
                       Vec3{0, G::DOME_H + (G::LID_H + 0.1) * std::sin(b), 0});
        }
    }
    for (int i = 0; i < 2; ++i)
        for (double sx : {-0.5, 0.5})
            for (double sy : {-0.5, 0.5})
                pts.append(G::board_transform(i).apply(
                    {sx * LuckyStage::BOARD_SIZE.width(), sy * LuckyStage::BOARD_SIZE.height(), 0}));
    return pts;
}

// The table view's own camera fit for the stage's size.
inline void place_camera(LuckyStage& stage) {
    const double aspect = double(stage.size().width()) / std::max(1, stage.size().height());
    const LuckyCameraFit::Camera cam =
        LuckyCameraFit::fit(aspect, LuckyDiceTable::table_points(), LuckyDiceTable::envelope_points());
    stage.place_camera(cam.to_world, cam.fov_degrees());
}

// A plain felt: the purple, lighter in the middle, with the two rows of spots outlined.
inline std::shared_ptr<Texture> felt_picture() {
    const double k = 1.5;  // pixels per design unit
    QImage img(int(G::FELT_D.width() * k), int(G::FELT_D.height() * k), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(img.width() / 2.0, img.height() * 0.4), img.width() * 0.6);
    g.setColorAt(0, LuckyStage::FELT_COL.lighter(135));
    g.setColorAt(1, LuckyStage::FELT_COL.darker(120));
    p.fillRect(img.rect(), g);
    p.scale(k, k);
    p.translate(-G::FELT_D.topLeft());
    p.setPen(QPen(QColor(0xe0, 0xad, 0x3c, 200), 3));
    p.setBrush(QColor(0, 0, 0, 40));
    for (int c = 0; c < 4; ++c)
        p.drawRoundedRect(QRectF(G::EVEN_ROW.x() + c * 365 + 4, G::EVEN_ROW.y(), 357, G::EVEN_ROW.height()), 12, 12);
    for (int c = 0; c < 16; ++c)
        p.drawRoundedRect(QRectF(G::TOTAL_ROW.x() + c * 91.25 + 3, G::TOTAL_ROW.y(), 85, G::TOTAL_ROW.height()), 8, 8);
    p.end();
    return std::make_shared<Texture>(img);
}

// A board face: a rounded panel with a gold frame on a transparent surround.
inline std::shared_ptr<Texture> board_picture(const QColor& c) {
    QImage img(560, 370, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 370);
    g.setColorAt(0, c.lighter(130));
    g.setColorAt(1, c.darker(140));
    p.setBrush(g);
    p.setPen(QPen(QColor(0xe0, 0xad, 0x3c), 10));
    p.drawRoundedRect(QRectF(12, 12, 536, 346), 36, 36);
    p.end();
    return std::make_shared<Texture>(img);
}

// The dice as shaken at time t: each hops, sways and tumbles inside the jar.
inline void shake_pose(LuckyStage& stage, double t) {
    for (int i = 0; i < LuckyStage::DICE; ++i) {
        const double ph = 2.1 * i;
        const double hop = std::abs(std::sin((5.2 + 0.6 * i) * t + ph)) * (G::DOME_H + 0.35 * G::LID_H - 1) *
                           (0.8 + 0.2 * std::sin(1.3 * t + ph));
        const double x = 0.55 * std::sin((3.6 + 0.5 * i) * t + ph) + 0.75 * (i - 1);
        const double z = 0.5 * std::cos((3.1 + 0.6 * i) * t + 1.3 * ph) - 0.1;
        const Mat3 r = Mat3::rx(t * (7 + i)) * Mat3::ry(t * (5 - i)) * Mat3::rz(t * 3.3);
        stage.set_die(i, G::DOME_C + Vec3{x, 0.5 + hop, z}, r);
    }
    stage.set_shake({0.06 * std::sin(31 * t), 0.02 * std::abs(std::sin(23 * t)), 0.05 * std::sin(27 * t + 1)});
}

}  // namespace lucky_view
