#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QStringList>
#include <array>

#include "core/bau_cua_rules.h"

class FaceArtCache;
class QPainter;

// Bau Cua Ca Cop's symbols as the interface shows them: ids in face order,
// names, Vietnamese labels, colours, the label font, and one symbol drawn
// into a square from its packaged face image or, without one, as a disc.
class BauSymbols {
public:
    static inline const std::array<QString, 6>& IDS = BauCuaRules::SYMBOLS;
    static inline const std::array<QString, 6> NAMES{QStringLiteral("Deer"),    QStringLiteral("Gourd"),
                                                     QStringLiteral("Rooster"), QStringLiteral("Fish"),
                                                     QStringLiteral("Crab"),    QStringLiteral("Shrimp")};
    static inline const std::array<QString, 6> LABELS{QStringLiteral("Nai"), QStringLiteral("Bầu"),
                                                      QStringLiteral("Gà"),  QStringLiteral("Cá"),
                                                      QStringLiteral("Cua"), QStringLiteral("Tôm")};
    static inline const std::array<QColor, 6> COLORS{QColor(0xd0281c), QColor(0x1f4fa8), QColor(0xe0401a),
                                                     QColor(0xe2481e), QColor(0x1d8a3c), QColor(0x201c1e)};
    static inline const QStringList FALLBACK_FONTS{
        QStringLiteral("Noto Sans"),      QStringLiteral("Noto Sans Devanagari"), QStringLiteral("Segoe UI"),
        QStringLiteral("Nirmala UI"),     QStringLiteral("Arial"),                QStringLiteral("Helvetica Neue"),
        QStringLiteral("Kohinoor Devanagari")};
    static inline const QString ART_DIR = QStringLiteral(":/games/bau_cua_ca_cop/art/faces/");

    // The face index of id, or -1.
    static int index_of(const QString& id);
    static QString name(const QString& id);
    // "<label>  <name>"; the name alone without a label; the id itself without either.
    static QString label(const QString& id);
    static const QFont& label_font();
    // The packaged face image, or a null image when there is none.
    static QImage art(const QString& id);
    // Into the largest square centred in rect.
    static void draw(QPainter& p, const QString& id, const QRectF& rect);

    static FaceArtCache& art_cache();
};
