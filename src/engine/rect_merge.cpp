#include "engine/rect_merge.h"

#include <algorithm>
#include <cmath>

using namespace rect_merge;

namespace {

qint64 area(const QRect& r) { return qint64(r.width()) * r.height(); }

// Pixels the rectangle joining a and b covers that neither of them does.
qint64 waste(const QRect& a, const QRect& b) { return area(a | b) - area(a) - area(b) + area(a & b); }

// Each rectangle joined into the cell of a grid over all of them that holds
// its middle; about `cells` cells, as square as the bounds allow.
void gather(std::vector<QRect>& rects, int cells) {
    QRect all;
    for (const QRect& r : rects) all |= r;
    const double aspect = double(all.width()) / double(all.height());
    const int cols = std::clamp(int(std::lround(std::sqrt(cells * aspect))), 1, cells);
    const int rows = std::max(1, cells / cols);
    std::vector<QRect> grid(size_t(cols) * size_t(rows));
    for (const QRect& r : rects) {
        const QPoint mid = r.center() - all.topLeft();
        const int col = std::min(cols - 1, int(qint64(mid.x()) * cols / all.width()));
        const int row = std::min(rows - 1, int(qint64(mid.y()) * rows / all.height()));
        grid[size_t(row) * size_t(cols) + size_t(col)] |= r;
    }
    rects.clear();
    for (const QRect& g : grid)
        if (!g.isEmpty()) rects.push_back(g);
}

void join_near(std::vector<QRect>& rects, qint64& pairs) {
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
            ++pairs;
            const QRect& a = rects[i];
            const QRect& b = rects[j];
            if (!a.adjusted(-NEAR_PX, -NEAR_PX, NEAR_PX, NEAR_PX).intersects(b) || waste(a, b) > FREE_WASTE_PX)
                continue;
            rects[i] = a | b;
            rects[j] = rects.back();
            rects.pop_back();
            // What i grew into may now reach those already passed.
            j = i;
        }
}

void join_least_waste(std::vector<QRect>& rects, size_t most, qint64& pairs) {
    const size_t n = rects.size();
    if (n <= most) return;
    // The waste of each pair (i < j), kept and renewed only for the one that grew.
    std::vector<qint64> cost(n * n, 0);
    std::vector<bool> live(n, true);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            ++pairs;
            cost[i * n + j] = waste(rects[i], rects[j]);
        }
    for (size_t left = n; left > most; --left) {
        size_t a = 0, b = 0;
        qint64 least = -1;
        for (size_t i = 0; i < n; ++i) {
            if (!live[i]) continue;
            for (size_t j = i + 1; j < n; ++j) {
                if (!live[j]) continue;
                ++pairs;
                if (least < 0 || cost[i * n + j] < least) {
                    least = cost[i * n + j];
                    a = i;
                    b = j;
                }
            }
        }
        rects[a] |= rects[b];
        live[b] = false;
        for (size_t k = 0; k < n; ++k) {
            if (!live[k] || k == a) continue;
            ++pairs;
            cost[std::min(a, k) * n + std::max(a, k)] = waste(rects[a], rects[k]);
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i)
        if (live[i]) rects[kept++] = rects[i];
    rects.resize(kept);
}

}  // namespace

std::vector<QRect> merge_rects(std::vector<QRect> rects, int most, RectMergeCount* count) {
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const QRect& r) { return r.isEmpty(); }), rects.end());
    qint64 pairs = 0;
    if (rects.size() > size_t(GATHER_PAST)) gather(rects, GATHER_PAST);
    join_near(rects, pairs);
    join_least_waste(rects, size_t(std::max(1, most)), pairs);
    if (count) count->pairs += pairs;
    return rects;
}
