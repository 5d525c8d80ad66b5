/*
 * Computes three images pixel by pixel: a lit sphere, its highlights and a glass shell. textures()
 * builds them together on the first call to any accessor, and the accessors hand out references
 * into that one static object. The shading works on a unit disc whose y axis points down, with z
 * towards the viewer.
 */
#include "games/wheels/ball_textures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

struct Vec {
    double x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec normalised(Vec a) {
    const double l = std::sqrt(dot(a, a));
    // A zero vector has no direction, so it comes back as zero instead of dividing by 0.
    return l > 0 ? a * (1.0 / l) : Vec{};
}

struct Textures {
    QImage ball, spec, glass;
};

QImage pixels(int size, const std::function<QRgb(double px, double py)>& shade) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        // Pixel centres map into -1..1: at size 96, x = 0 gives about -0.99 and x = 95 about 0.99,
        // so the disc is centred exactly.
        for (int x = 0; x < size; ++x) line[x] = shade((x + 0.5) / size * 2.0 - 1.0, (y + 0.5) / size * 2.0 - 1.0);
    }
    return img;
}

QRgb premultiplied(double r, double g, double b, double a) {
    auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    // The image format holds premultiplied colour, so the straight values must be multiplied by
    // alpha before they are stored.
    return qPremultiply(qRgba(byte(r), byte(g), byte(b), byte(a)));
}

const Textures& textures() {
    // A function-local static is initialised once, even if several threads make the first call.
    static const Textures t = [] {
        Textures out;
        const int n = BallTextures::BALL_PX;
        const Vec light = normalised({-0.45, -0.55, 0.7});
        const Vec half = normalised(light + Vec{0, 0, 1});
        const Vec bounce = normalised({0.5, 0.7, 0.3});
        out.ball = pixels(n, [&](double px, double py) -> QRgb {
            const double rr = px * px + py * py;
            // Outside the disc the pixel is transparent, and the square root for the normal's z
            // below would have a negative argument.
            if (rr > 1.0) return 0;
            // This is the distance to the rim in pixels, capped at 1, which gives a soft edge one
            // pixel wide.
            const double edge = std::clamp((1.0 - std::sqrt(rr)) * n / 2.0, 0.0, 1.0);
            const Vec normal{px, py, std::sqrt(1.0 - rr)};
            const double shade = (0.22 + 0.78 * std::max(0.0, dot(normal, light))) * (0.75 + 0.25 * normal.z) +
                                 0.12 * std::clamp(dot(normal, bounce), 0.0, 1.0);
            return premultiplied(shade, shade, shade, edge);
        });
        out.spec = pixels(n, [&](double px, double py) -> QRgb {
            const double rr = px * px + py * py;
            if (rr > 1.0) return 0;
            const double edge = std::clamp((1.0 - std::sqrt(rr)) * n / 2.0, 0.0, 1.0);
            const Vec normal{px, py, std::sqrt(1.0 - rr)};
            const double nh = std::max(0.0, dot(normal, half));
            // A tight highlight plus a wide faint one, both around the direction halfway between
            // light and viewer.
            const double s = std::pow(nh, 60) + 0.18 * std::pow(nh, 8);
            const double glint = std::clamp(1.0 - 7.0 * std::abs(px + 0.38), 0.0, 1.0) *
                                 std::clamp(1.0 - 4.0 * std::abs(py + 0.42), 0.0, 1.0) * 0.35;
            return premultiplied(1, 1, 1, std::clamp(s + glint, 0.0, 1.0) * edge);
        });
        const int g = BallTextures::GLASS_PX;
        out.glass = pixels(g, [&](double px, double py) -> QRgb {
            const double d = std::sqrt(px * px + py * py);
            if (d > 1.0) return 0;
            // The seventh power keeps the middle clear: alpha is 0.03 at the centre, about 0.034
            // halfway out, and nears 0.58 at the rim before the edge fade.
            const double a = (0.03 + 0.55 * std::pow(d, 7)) * std::clamp((1.0 - d) * g / 2.0, 0.0, 1.0);
            return premultiplied(0.86, 0.92, 1.0, a);
        });
        return out;
    }();
    return t;
}

}  // namespace

const QImage& BallTextures::ball() { return textures().ball; }

const QImage& BallTextures::spec() { return textures().spec; }

const QImage& BallTextures::glass() { return textures().glass; }
