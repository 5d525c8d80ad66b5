#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include "core/jhandi_munda_rules.h"

class FaceArtCache;
class QPainter;

// Jhandi Munda's symbols as the interface shows them: the active symbol set,
// names, Hindi labels, colours, the Devanagari label font, and one symbol
// drawn into a square from its packaged face image or, without one, from
// vector shapes (flag, crown, spade, club, diamond, heart).
class JhandiSymbols {
public:
    static inline const QColor RED = QColor(0xc8102e);
    static inline const QColor BLACK = QColor(0x15131c);
    static inline const QColor INK = QColor(0x15131c);
    static inline const QColor CREAM = QColor(0xf6ead0);
    static inline const QString DEFAULT_SET = QStringLiteral("traditional");
    static const QHash<QString, QStringList>& SETS();
    static inline const QHash<QString, QString> NAMES{
        {QStringLiteral("hukum"), QStringLiteral("Hukum")},   {QStringLiteral("munda"), QStringLiteral("Munda")},
        {QStringLiteral("pan"), QStringLiteral("Pan")},       {QStringLiteral("chidi"), QStringLiteral("Chidi")},
        {QStringLiteral("jhanda"), QStringLiteral("Jhanda")}, {QStringLiteral("et"), QStringLiteral("Et")}};
    static inline const QHash<QString, QString> LABELS{
        {QStringLiteral("hukum"), QStringLiteral("हुकुम")},  {QStringLiteral("munda"), QStringLiteral("मुंडा")},
        {QStringLiteral("pan"), QStringLiteral("पान")},      {QStringLiteral("chidi"), QStringLiteral("चिड़ी")},
        {QStringLiteral("jhanda"), QStringLiteral("झंडा")}, {QStringLiteral("et"), QStringLiteral("ईंट")}};
    static inline const QHash<QString, QColor> COLORS{
        {QStringLiteral("hukum"), BLACK}, {QStringLiteral("munda"), RED},  {QStringLiteral("pan"), RED},
        {QStringLiteral("chidi"), BLACK}, {QStringLiteral("jhanda"), RED}, {QStringLiteral("et"), RED}};
    static inline const QStringList DEVANAGARI_FONTS{
        QStringLiteral("Noto Sans Devanagari"), QStringLiteral("Nirmala UI"), QStringLiteral("Kohinoor Devanagari"),
        QStringLiteral("Mangal"), QStringLiteral("Devanagari Sangam MN")};
    static inline const QString ART_DIR = QStringLiteral(":/games/jhandi_munda/art/faces/");

    // The active set's ids in face order (process-wide).
    static const QStringList& ids();
    // Makes the named set active; the default set for a name SETS does not hold.
    static void use_set(const QString& name);
    static QString label(const QString& id);
    static const QFont& label_font();
    static QImage art(const QString& id);
    // Into the square of side 2 s centred in rect, s half its shorter side;
    // detail adds the inner strokes of the vector drawings.
    static void draw(QPainter& p, const QString& id, const QRectF& rect, bool detail = true);

    static FaceArtCache& art_cache();

private:
    using Shape = QList<QPointF>;
    static Shape _pts(QPointF c, double s, const Shape& unit);
    static void _shape(QPainter& p, const Shape& points, const QColor& fill, double w, const QColor& ink = INK);
    static Shape _ellipse(QPointF centre, QPointF radii, int segments = 40, double from = 0, double to = 6.283185307179586);
    static void _disc(QPainter& p, QPointF centre, double r, const QColor& fill, double w, const QColor& ink = INK);
    static Shape _heart_pts();
    static void _strokes(QPainter& p, QPointF c, double s, const QList<Shape>& lines, double width, const QColor& colour);

    static void _flag(QPainter& p, QPointF c, double s, double w, bool detail);
    static void _crown(QPainter& p, QPointF c, double s, double w, bool detail);
    static void _spade(QPainter& p, QPointF c, double s, double w, bool detail);
    static void _club(QPainter& p, QPointF c, double s, double w, bool detail);
    static void _diamond(QPainter& p, QPointF c, double s, double w, bool detail);
    static void _heart(QPainter& p, QPointF c, double s, double w, bool detail);
};
