#include "engine/rect_merge.h"

#include <QRegion>

#include <gtest/gtest.h>

#include <vector>

namespace {

qint64 area(const QRect& r) { return qint64(r.width()) * r.height(); }

qint64 area(const QRegion& region) {
    qint64 sum = 0;
    for (const QRect& r : region) sum += area(r);
    return sum;
}

// n 3x3 specks spread over a 1280x720 screen, none near another.
std::vector<QRect> specks(int n) {
    std::vector<QRect> out;
    for (int k = 0; k < n; ++k) out.emplace_back((k * 397) % 1270, (k * 151 + (k / 9) * 7) % 710, 3, 3);
    return out;
}

// n small places in four tight clumps at the screen's corners, like a win's bursts.
std::vector<QRect> clumps(int n) {
    const QPoint corners[] = {{40, 40}, {1120, 40}, {40, 560}, {1120, 560}};
    std::vector<QRect> out;
    for (int k = 0; k < n; ++k) out.emplace_back(corners[k % 4] + QPoint((k * 37) % 110, (k * 53) % 110), QSize(8, 8));
    return out;
}

}  // namespace

// Whatever comes in, every rectangle is covered by one that comes out, no
// more than asked for come out, and what is joined is what adds least.
TEST(RectMerge, CoversEveryRectangleInAtMostTheCountAsked) {
    struct Case {
        const char* name;
        std::vector<QRect> in;
        int most;
        std::vector<QRect> expected;  // empty: only the rules below
        qint64 most_area = -1;        // the largest total area allowed; -1: any
    };
    const Case cases[] = {
        {"overlapping", {QRect(0, 0, 10, 10), QRect(5, 0, 10, 10)}, 8, {QRect(0, 0, 15, 10)}},
        {"touching", {QRect(0, 0, 10, 10), QRect(10, 0, 10, 10)}, 8, {QRect(0, 0, 20, 10)}},
        {"nearly touching", {QRect(0, 0, 10, 10), QRect(0, 13, 10, 10)}, 8, {QRect(0, 0, 10, 23)}},
        {"far apart", {QRect(0, 0, 10, 10), QRect(500, 400, 10, 10)}, 8, {QRect(0, 0, 10, 10), QRect(500, 400, 10, 10)}},
        // A bar across and a bar down: joined they would repaint a square.
        {"crossing bars", {QRect(0, 100, 1000, 20), QRect(490, 0, 20, 1000)}, 8,
         {QRect(0, 100, 1000, 20), QRect(490, 0, 20, 1000)}},
        {"one too many: the closest pair joins",
         {QRect(0, 0, 10, 10), QRect(40, 0, 10, 10), QRect(900, 600, 10, 10)}, 2,
         {QRect(0, 0, 50, 10), QRect(900, 600, 10, 10)}},
        {"empty ones dropped", {QRect(), QRect(30, 30, 0, 5), QRect(7, 7, 2, 2)}, 8, {QRect(7, 7, 2, 2)}},
        {"hundreds of specks", specks(600), 40, {}},
        {"hundreds in four clumps", clumps(200), 40, {}, 4 * 118 * 118},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QRect> out = merge_rects(c.in, c.most);
        if (!c.expected.empty()) {
            EXPECT_EQ(out.size(), c.expected.size());
            for (const QRect& e : c.expected) EXPECT_NE(std::find(out.begin(), out.end(), e), out.end());
        }
        EXPECT_LE(int(out.size()), c.most);
        QRegion wanted, given;
        qint64 total = 0;
        for (const QRect& r : c.in) wanted += r;
        for (const QRect& r : out) {
            given += r;
            total += area(r);
        }
        for (const QRect& r : c.in) EXPECT_TRUE(given.contains(r) || r.isEmpty());
        EXPECT_GE(total, area(wanted));
        if (c.most_area >= 0) EXPECT_LE(total, c.most_area);
    }
}

// The work stays about the same however many come in: quadratic work at
// 1600 would be 256 times that at 100, and many times one look at every pair.
TEST(RectMerge, WorkStaysBoundedAsTheCountGrows) {
    qint64 first = 0;
    for (int n : {100, 200, 400, 800, 1600}) {
        SCOPED_TRACE(n);
        RectMergeCount count;
        const std::vector<QRect> out = merge_rects(specks(n), 40, &count);
        EXPECT_LE(out.size(), 40u);
        if (!first) first = count.pairs;
        EXPECT_LT(count.pairs, 2 * first);
        if (n == 1600) EXPECT_LT(count.pairs, qint64(n) * (n - 1) / 2 / 10);
    }
}
