#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;
class SevenUpDownTable;

// What the 7 Up 7 Down table paints in 2D: the felt picture (frame, felt,
// dice arena, emblem, plaque frame, the three zones with names, ranges and
// pays), the plaque's changing lines, and the two overlays over the
// rendered table (zone highlights; stake tags). Every painter draws only
// through the table's geometry operations, so one painter serves a flat
// picture and the camera's perspective alike; sizes are shares of the
// mapped rectangles or design units times the table's scale_factor().
class SudTableArt {
public:
    SudTableArt() = delete;

    static void paint_felt(QPainter& p, const SevenUpDownTable& t);
    static void paint_plaque(QPainter& p, const SevenUpDownTable& t);
    static void paint_highlights(QPainter& p, const SevenUpDownTable& t);
    static void paint_stake_tags(QPainter& p, const SevenUpDownTable& t);

    // A name's pixel size in a box: n, or smaller so the name fits max_width.
    static int fitted_size(const QFont& face, const QString& text, int n, double max_width);
    // The stake tag's text for a zone (placed + staged), empty for none.
    static QString stake_text(const SevenUpDownTable& t, const QString& selection);

private:
    static void _paint_frame(QPainter& p, const SevenUpDownTable& t);
    static void _paint_arena(QPainter& p, const SevenUpDownTable& t);
    static void _paint_logo(QPainter& p, const SevenUpDownTable& t);
    static void _paint_plaque_frame(QPainter& p, const SevenUpDownTable& t);
    static void _paint_zone(QPainter& p, const SevenUpDownTable& t, const QString& selection);
};
