#pragma once

#include <QImage>
#include <QPoint>

#include <algorithm>
#include <cstdlib>

// The largest difference of one colour channel between two pictures of one
// size, alpha included when asked; pictures of different sizes differ wholly.
inline int max_channel_gap(const QImage& a, const QImage& b, bool with_alpha = false) {
    if (a.size() != b.size()) return 255;
    int gap = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            gap = std::max({gap, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                            std::abs(qBlue(p) - qBlue(q)), with_alpha ? std::abs(qAlpha(p) - qAlpha(q)) : 0});
        }
    return gap;
}

// The same over all four channels, and where the largest one is.
inline int max_channel_gap_at(const QImage& a, const QImage& b, QPoint* where) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (d > worst) worst = d, *where = QPoint(x, y);
        }
    return worst;
}
