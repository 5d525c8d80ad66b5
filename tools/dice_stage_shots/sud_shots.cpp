// Renders the 7 Up 7 Down 3D stage at LOW, MEDIUM and HIGH in three moments
// (the cup gathering the dice, the cup pouring with the dice in the air, the
// dice landed with the cup parked) with stakes on the zones, over a plain
// backdrop, plus a close-up of the dice, as PNG files into the folder given.
// The felt and plaque pictures are simple stand-ins for the table's own.
#include "shot_files.h"

#include "engine/clock.h"
#include "engine/gl/offscreen_renderer.h"
#include "engine/gl/texture.h"
#include "games/seven_up_down/sud_stage_3d.h"
#include "services/fx.h"
#include "ui/components/die_3d.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <numbers>

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

const char* const TIERS[] = {"low", "medium", "high"};
const QRectF ARENA{468, 64, 664, 336};
const QRectF ZONES[] = {{70, 440, 472, 262}, {564, 440, 472, 262}, {1058, 440, 472, 262}};
const char* const NAMES[] = {"7 DOWN", "LUCKY 7", "7 UP"};
const QPointF COVER{800, 236}, PARK{1058, 150};
const QPointF REST[] = {{712, 300}, {888, 318}};

// The cup mouth-down, its mouth at design point p raised by lift design
// units, tipped toward the player by tilt.
Xform cup_at(const QPointF& p, double lift, double tilt) {
    const Vec3 s = SudStage::CUP_SCALE;
    const Mat3 basis = Mat3::rx(-tilt) * Mat3::rx(std::numbers::pi) * Mat3{{s.x, 0, 0}, {0, s.y, 0}, {0, 0, s.z}};
    const Vec3 mouth = SudStage::world_of(p) + Vec3{0, lift / SudStage::EDGE, 0};
    return {basis, mouth - basis * Vec3{0, LeatherCup::HEIGHT, 0}};
}

Mat3 upright(int value, double yaw) {
    const QMatrix4x4 m = Die3D::upright_basis(value, yaw);
    return Mat3::from_columns({m(0, 0), m(1, 0), m(2, 0)}, {m(0, 1), m(1, 1), m(2, 1)}, {m(0, 2), m(1, 2), m(2, 2)});
}

// What the camera must keep in view: the cup at park, over the cover point and pouring; the dice's hops.
QList<Vec3> envelope() {
    QList<Vec3> out;
    for (const Xform& xf : {cup_at(PARK, 0, 0), cup_at(COVER, 60, 0), cup_at(COVER, 62, 1.08)})
        out += LeatherCup::outline_points(xf);
    for (const QPointF& c : {ARENA.topLeft(), ARENA.topRight(), ARENA.bottomRight(), ARENA.bottomLeft()})
        out.append(SudStage::world_of(c) + Vec3{0, 150 / SudStage::EDGE + 0.9, 0});
    return out;
}

QImage felt_picture() {
    const double k = SudStage::FELT_K;
    QImage img(int(SudStage::FELT_D.width() * k), int(SudStage::FELT_D.height() * k), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(k, k);
    p.translate(-SudStage::FELT_D.topLeft());
    QRadialGradient g(QPointF(800, 380), 900);
    g.setColorAt(0, QColor(0x137a45));
    g.setColorAt(1, QColor(0x0a4a29));
    p.fillRect(SudStage::FELT_D, g);
    const QColor gold(0xe9c46a);
    p.setPen(QPen(gold, 4));
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRoundedRect(ARENA, 24, 24);
    p.drawRoundedRect(SudStage::PLAQUE, 18, 18);
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setBold(true);
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(gold, 4));
        p.setBrush(QColor(i == 1 ? 0x7a1020 : 0x0b3d6b));
        p.drawRoundedRect(ZONES[i], 20, 20);
        f.setPixelSize(64);
        p.setFont(f);
        p.setPen(QColor(0xfff3c4));
        p.drawText(ZONES[i].adjusted(0, 40, 0, -120), Qt::AlignCenter, NAMES[i]);
        f.setPixelSize(34);
        p.setFont(f);
        p.drawText(ZONES[i].adjusted(0, 140, 0, -40), Qt::AlignCenter, i == 1 ? "PAYS 5:1" : "PAYS 2:1");
    }
    return img;
}

QImage plaque_picture() {
    const double k = SudStage::PLAQUE_K;
    QImage img(int(SudStage::PLAQUE.width() * k), int(SudStage::PLAQUE.height() * k), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setBold(true);
    f.setPixelSize(60);
    p.setFont(f);
    p.setPen(QColor(0xe9c46a));
    p.drawText(QRectF(0, 40, img.width(), 80), Qt::AlignCenter, "RESULT");
    f.setPixelSize(120);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 150, img.width(), 200), Qt::AlignCenter, "4 + 5 = 9");
    return img;
}

void frames(Clock& clock, int n) {
    for (int k = 0; k < n; ++k) clock.advance(Clock::FRAME_MS);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: sud_stage_shots <output folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    Clock clock(Clock::Mode::Manual);
    Fx fx;  // the chip faces' pictures
    const QColor backdrop(0x1a0b06);
    const QSize view{1280, 560};
    const auto felt = std::make_shared<Texture>(felt_picture());
    const auto plaque = std::make_shared<Texture>(plaque_picture());
    for (int q = 0; q < 3; ++q) {
        SudStage3D stage;
        if (!stage.renderer().available()) {
            std::fprintf(stderr, "3D rendering unavailable: %s\n", qPrintable(stage.renderer().error()));
            return 1;
        }
        stage.set_size(view);
        stage.use_camera(SudStage::fit(view, envelope()));
        stage.set_textures(felt, plaque);
        stage.apply_quality(q);
        auto shot = [&](const char* moment) {
            const QImage img = shot_files::composed(stage.image(), stage.size(), backdrop);
            shot_files::save(img, dir, QStringLiteral("sud_%1_%2").arg(TIERS[q], moment));
            return img;
        };
        stage.set_chips("down:placed", {499.52, 662.7}, 12500);
        stage.set_chips("seven:staged", {993.52, 662.7}, 2500, 0.72);
        stage.set_chips("up:settling", {1487.52 - 46.8, 662.7}, 50000);

        // Gathering: the cup hops from its park toward the resting dice.
        const double u = 0.55, e = 1 - std::pow(1 - u, 3);
        stage.set_cup(cup_at(PARK + (COVER - PARK) * e, 60 * std::sin(std::numbers::pi * u), 0),
                      60 * std::sin(std::numbers::pi * u) / SudStage::EDGE);
        stage.set_die(0, REST[0], 0, upright(4, 0.3));
        stage.set_die(1, REST[1], 0, upright(5, -0.4));
        frames(clock, 2);
        shot("gathering");

        // Pouring: the cup tipped over the cover point, the dice tumbling out.
        stage.set_cup(cup_at(COVER, 62, 1.0), 62 / SudStage::EDGE);
        stage.set_die(0, {760, 300}, 70, Mat3::rx(0.7) * Mat3::rz(0.5));
        stage.set_die(1, {850, 270}, 20, Mat3::rz(-0.9) * Mat3::rx(0.3));
        frames(clock, 1);
        shot("pouring");

        // Landed: the dice at rest showing 4 and 5, the cup back at its park.
        stage.set_cup(cup_at(PARK, 0, 0));
        stage.set_die(0, REST[0], 0, upright(4, 0.2));
        stage.set_die(1, REST[1], 0, upright(5, -0.25));
        frames(clock, 1);
        const QImage landed = shot("landed");
        const QPointF c = stage.screen_of(SudStage::world_of({800, 309}));
        const QImage close = landed.copy(QRect(int(c.x()) - 200, int(c.y()) - 110, 400, 220));
        shot_files::save(close.scaled(1280, 704, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), dir,
                         QStringLiteral("sud_%1_closeup").arg(TIERS[q]));
    }
    return 0;
}
