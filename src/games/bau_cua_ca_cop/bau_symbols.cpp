/*
 * Looks up a symbol's name, label and colour by id and draws it into a square. The lookups share
 * index_of(), whose result indexes the parallel tables, so their order must match IDS. An unknown
 * id falls back to its own text, or to a grey disc when it has no art.
 */
#include "games/bau_cua_ca_cop/bau_symbols.h"

#include <QPainter>
#include <cmath>

#include "games/dice/stage/face_art_cache.h"
#include "ui/ui_kit.h"

int BauSymbols::index_of(const QString& id) {
    for (int i = 0; i < int(IDS.size()); ++i)
        if (IDS[i] == id) return i;
    return -1;
}

QString BauSymbols::name(const QString& id) {
    const int i = index_of(id);
    return i < 0 ? id : NAMES[i];
}

QString BauSymbols::label(const QString& id) {
    const int i = index_of(id);
    if (i < 0) return id;
    return LABELS[i] + QStringLiteral("  ") + NAMES[i];
}

const QFont& BauSymbols::label_font() {
    static const QFont font = [] {
        QFont f = UiKit::default_font();
        f.setFamilies(UiKit::FAMILIES + FALLBACK_FONTS);
        return f;
    }();
    return font;
}

FaceArtCache& BauSymbols::art_cache() {
    // Created on first use and shared by later calls, so the cache lives as long as the process.
    static FaceArtCache cache(ART_DIR);
    return cache;
}

QImage BauSymbols::art(const QString& id) { return art_cache().art(id); }

void BauSymbols::draw(QPainter& p, const QString& id, const QRectF& rect) {
    const double s = std::min(rect.width(), rect.height());
    const QPointF c = rect.center();
    const QImage image = art(id);
    // A 100 x 60 rect gives a square of side 60, leaving 20 free on the left and right.
    const QRectF square(c.x() - s / 2, c.y() - s / 2, s, s);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!image.isNull()) {
        p.drawImage(square, image);
        p.restore();
        return;
    }
    const int i = index_of(id);
    p.setPen(Qt::NoPen);
    p.setBrush(i < 0 ? QColor(Qt::gray) : COLORS[i]);
    p.drawEllipse(c, 0.42 * s, 0.42 * s);
    p.setPen(Qt::white);
    // Below s = 2.5 the product truncates to 0, so the size is held at 1 or more.
    p.setFont(UiKit::default_font(std::max(1, int(0.4 * s))));
    const QString letter = i < 0 ? QStringLiteral("?") : NAMES[i].left(1);
    const QFontMetricsF fm(p.font());
    // Centres the letter by its measured width; the baseline sits 0.14 s below the centre to
    // balance it vertically.
    const double x = c.x() - s / 2 + (s - fm.horizontalAdvance(letter)) / 2;
    p.drawText(QPointF(x, c.y() + 0.14 * s), letter);
    p.restore();
}
