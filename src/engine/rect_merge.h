#pragma once

#include <QRect>

#include <vector>

// How much work a merge did: pairs of rectangles weighed or compared.
struct RectMergeCount {
    qint64 pairs = 0;
};

// Rectangles covering every given one (empty ones dropped), at most `most`
// of them: first those that overlap or nearly touch are joined where that
// repaints next to nothing more, then the pair whose joined rectangle
// repaints the fewest pixels neither needed, until few enough are left.
// Past GATHER_PAST rectangles they are first gathered on a grid of about
// that many cells, so the work stays bounded however many come in.
std::vector<QRect> merge_rects(std::vector<QRect> rects, int most, RectMergeCount* count = nullptr);

namespace rect_merge {
constexpr int GATHER_PAST = 64;
// Rectangles this far apart or closer count as touching.
constexpr int NEAR_PX = 4;
// A join repainting at most this many pixels that neither rectangle needed
// costs less than painting one more rectangle.
constexpr qint64 FREE_WASTE_PX = 32 * 32;
}  // namespace rect_merge
