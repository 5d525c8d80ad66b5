#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// The race view's painted texts and panels over the course: the standings
// strip, the countdown figures, the banners, the winner panel and the
// official result card, and the medallion they show a horse with.
class RaceOverlayArt {
public:
    RaceOverlayArt() = delete;

    static inline const QColor NIGHT = QColor(0x070a1b);
    static inline const QColor CARD = QColor(0x0d1333);
    static inline const QColor GOLD = QColor(0xf5b82e);
    static inline const QColor GOLD_2 = QColor(0xffd977);
    static inline const QColor SOFT = QColor(0xc5d0ea);
    static inline const QColor MUTED = QColor(0x8fa1c7);
    static constexpr double BANNER_W = 380.0;
    static constexpr double BANNER_H = 40.0;
    static constexpr double WINNER_W = 460.0;
    static constexpr double WINNER_H = 68.0;
    static constexpr double CARD_W = 520.0;
    static constexpr double CARD_H = 300.0;
    // Shadowed texts are centred within a box this wide.
    static constexpr double SHADOW_BOX = 900.0;

    // The bold face of every text of the view (weight 800).
    static QFont bold(int px);
    static QFont regular(int px);
    // c at opacity a (0 to 1).
    static QColor faded(QColor c, double a);
    // Text in the painter's font centred on x, its baseline at baseline.
    static void centred(QPainter& p, double x, double baseline, const QString& text);

    struct Strip {
        double width = 0.0;
        // "RACE #%s"'s number; 0 shows "—".
        qint64 round_number = 0;
        // Horses by slot, and each horse's chip x (index horse - 1).
        QList<int> standings;
        QList<double> chip_x;
        bool racing = false;
        QString phase;
        double race_clock = 0.0;
    };
    static void paint_strip(QPainter& p, const Strip& s);
    static QString phase_caption(const QString& phase);
    // "07.35 s"
    static QString clock_text(double rt);

    static void paint_banner(QPainter& p, QPointF centre, const QString& text, const QColor& colour);
    // Three black copies under the text, all centred on c within SHADOW_BOX.
    static void paint_shadowed(QPainter& p, QPointF c, const QFont& font, const QString& text, const QColor& colour);
    static void paint_medallion(QPainter& p, QPointF c, double r, int horse);
    // "3", "2", "1" or "GO!" for race time rt, and how far into its shrink it is.
    static QString countdown_text(double rt);
    static double countdown_share(double rt);
    static void paint_countdown(QPainter& p, QPointF mid, double rt);
    static void paint_winner(QPainter& p, QPointF centre, int horse, const QString& name);
    // Dims below the strip, then the card in rect (its size gives the scale).
    static void paint_result(QPainter& p, QRectF view, QRectF card, const QList<int>& order,
                             const QStringList& names);
};
