/*
 * Turns a picture into an 8-bit indexed one whose colour table is built from its own pixels.
 * Visible pixels are first gathered into coarse colour buckets, then the buckets are split into
 * boxes, and each box gives one table entry. A second pass over the pixels writes the index of the
 * nearest entry, remembered per bucket. Index 0 is kept for clear pixels, and both passes must use
 * the same alpha cutoff.
 */
#include "sheet_palette.h"

#include <QHash>
#include <QList>
#include <QVector>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace {

// One histogram bucket. Its colour starts as the first pixel seen and is replaced by the bucket's
// mean before any splitting.
struct Entry {
    std::array<int, 4> c;  // a, r, g, b (not premultiplied)
    qint64 count;
};

// Half-open: `end` is one past the last entry. The boxes never overlap, so sorting inside one
// leaves the others intact.
struct Box {
    int begin, end;  // range of entries
};

// Alpha comes first; distance() weights index 0 on that basis, and the colour table has to put it
// back last for qRgba.
std::array<int, 4> channels(QRgb px) { return {qAlpha(px), qRed(px), qGreen(px), qBlue(px)}; }

// Colours nearer than this in every channel share a histogram bucket.
uint32_t bucket(const std::array<int, 4>& c) {
    // Five bits per channel make a 20-bit key. Values 200 and 207 both give 25 and share a bucket,
    // while 208 gives 26.
    return (uint32_t(c[0] >> 3) << 15) | (uint32_t(c[1] >> 3) << 10) | (uint32_t(c[2] >> 3) << 5) | uint32_t(c[3] >> 3);
}

int distance(const std::array<int, 4>& a, const std::array<int, 4>& b) {
    int d = 0;
    // Alpha differences count double. The largest sum is 5 * 255 * 255 = 325125, well within an
    // int.
    for (int k = 0; k < 4; ++k) d += (a[k] - b[k]) * (a[k] - b[k]) * (k == 0 ? 2 : 1);
    return d;
}

}  // namespace

QImage SheetPalette::reduce(const QImage& image, int colours) {
    // Straight alpha is needed here, since premultiplied channels would make one colour look
    // different at each opacity.
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    // Histogram of the visible pixels, by bucket, with each bucket's mean colour.
    QHash<uint32_t, int> index;
    std::vector<Entry> entries;
    std::vector<std::array<qint64, 4>> sums;
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            if (qAlpha(row[x]) < 8) continue;
            const auto c = channels(row[x]);
            const uint32_t key = bucket(c);
            auto it = index.find(key);
            if (it == index.end()) {
                it = index.insert(key, static_cast<int>(entries.size()));
                // Entries and sums grow together, so the index stored in the hash is valid for
                // both.
                entries.push_back({c, 0});
                sums.push_back({0, 0, 0, 0});
            }
            entries[*it].count += 1;
            for (int k = 0; k < 4; ++k) sums[*it][k] += c[k];
        }
    }
    for (size_t i = 0; i < entries.size(); ++i)
        for (int k = 0; k < 4; ++k) entries[i].c[k] = static_cast<int>(sums[i][k] / entries[i].count);

    // Median cut: split the box with the most pixels along its widest channel.
    auto spread = [&](const Box& b, int k) {
        int lo = 255, hi = 0;
        for (int i = b.begin; i < b.end; ++i) lo = std::min(lo, entries[i].c[k]), hi = std::max(hi, entries[i].c[k]);
        return hi - lo;
    };
    auto weight = [&](const Box& b) {
        qint64 w = 0;
        for (int i = b.begin; i < b.end; ++i) w += entries[i].count;
        return w;
    };
    std::vector<Box> boxes;
    if (!entries.empty()) boxes.push_back({0, static_cast<int>(entries.size())});
    const int wanted = std::max(1, colours - 1);  // index 0 is the clear colour
    while (static_cast<int>(boxes.size()) < wanted) {
        int pick = -1;
        qint64 best = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            // A box with a single entry cannot be divided.
            if (boxes[i].end - boxes[i].begin < 2) continue;
            // Pixels times spread: big flat areas and wide edge ranges both earn colours.
            int wide = 0;
            for (int k = 0; k < 4; ++k) wide = std::max(wide, spread(boxes[i], k));
            const qint64 score = weight(boxes[i]) * wide;
            // Starting from 0 with a strict comparison passes over boxes whose entries all have
            // the same colour. When only such boxes remain, pick stays -1 and the palette ends up
            // smaller than allowed.
            if (score > best) best = score, pick = static_cast<int>(i);
        }
        if (pick < 0) break;
        // A copy, because the slot is overwritten and push_back may move the vector.
        Box b = boxes[pick];
        int axis = 0, wide = -1;
        for (int k = 0; k < 4; ++k)
            if (spread(b, k) > wide) wide = spread(b, k), axis = k;
        std::sort(entries.begin() + b.begin, entries.begin() + b.end,
                  [axis](const Entry& x, const Entry& y) { return x.c[axis] < y.c[axis]; });
        // The cut goes where half of the pixels, not half of the entries, lie on each side. Counts
        // 5, 3, 2 give half = 5, so the first entry stands alone and the other two form the second
        // box.
        const qint64 half = weight(b) / 2;
        qint64 run = 0;
        int cut = b.begin;
        while (cut < b.end - 1 && run + entries[cut].count <= half) run += entries[cut++].count;
        // With counts 9 and 1 the loop does not advance at all; the clamp still leaves at least
        // one entry in each part.
        cut = std::clamp(cut, b.begin + 1, b.end - 1);
        boxes[pick] = {b.begin, cut};
        boxes.push_back({cut, b.end});
    }

    // The clear colour takes slot 0, so palette[i] is table entry i + 1.
    QVector<QRgb> table{qRgba(0, 0, 0, 0)};
    std::vector<std::array<int, 4>> palette;
    for (const Box& b : boxes) {
        std::array<qint64, 4> s{0, 0, 0, 0};
        const qint64 w = weight(b);
        for (int i = b.begin; i < b.end; ++i)
            for (int k = 0; k < 4; ++k) s[k] += qint64(entries[i].c[k]) * entries[i].count;
        std::array<int, 4> c{};
        for (int k = 0; k < 4; ++k) c[k] = static_cast<int>(s[k] / std::max<qint64>(1, w));
        palette.push_back(c);
        table.append(qRgba(c[1], c[2], c[3], c[0]));
    }

    QImage out(src.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    // The first pixel met in a bucket decides the index for the whole bucket, which saves a
    // palette search per pixel.
    QHash<uint32_t, uchar> nearest;
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            // The histogram's cutoff again: any pixel that gets past it has been counted, so the
            // palette searched below cannot be empty.
            if (qAlpha(row[x]) < 8) {
                dst[x] = 0;
                continue;
            }
            const auto c = channels(row[x]);
            const uint32_t key = bucket(c);
            auto it = nearest.constFind(key);
            if (it == nearest.constEnd()) {
                int best = 0, best_d = std::numeric_limits<int>::max();
                for (size_t i = 0; i < palette.size(); ++i) {
                    const int d = distance(c, palette[i]);
                    if (d < best_d) best_d = d, best = static_cast<int>(i);
                }
                // Shifted by one past the clear slot. Indexes have to fit a byte, which is why
                // `colours` may not exceed 256.
                it = nearest.insert(key, static_cast<uchar>(best + 1));
            }
            dst[x] = *it;
        }
    }
    return out;
}
