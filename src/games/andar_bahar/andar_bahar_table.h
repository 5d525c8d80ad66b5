#pragma once

#include "games/kit/pieces/kept_paint_cache.h"
#include "ui/paint_cache.h"

#include <QColor>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <array>
#include <utility>

// The felt of the Andar Bahar screen: an oval table in slight perspective
// with the ANDAR and BAHAR zones, the shoe at the far edge and the joker's
// slot in the middle. It shows the joker, plays a published deal card by
// card until the match, and clears for the next round; it decides nothing.
// Static art is kept as one picture (rebuilt on a size, scale, quality or
// pays change, or rebake()); what moves is painted over it. Everything is
// laid out in a design space of 1600 x 730 units fitted with one scale.
class AndarBaharTable : public QWidget {
    Q_OBJECT
public:
    using Stakes = QMap<QString, qint64>;

    static constexpr QSizeF TABLE_SIZE{1600, 730};
    static constexpr double TOP_PAD = 70;
    static constexpr double OVAL_TOP = 70, OVAL_BOTTOM = 600;
    static constexpr double HALF_FAR = 640, HALF_NEAR = 790;
    static constexpr double RIM = 34;
    static constexpr double APRON = 30;
    static inline const std::array<std::pair<QString, std::array<QPointF, 4>>, 2> ZONES{{
        {QStringLiteral("andar"), {QPointF(300, 175), QPointF(650, 175), QPointF(642, 455), QPointF(242, 455)}},
        {QStringLiteral("bahar"), {QPointF(950, 175), QPointF(1300, 175), QPointF(1358, 455), QPointF(958, 455)}},
    }};
    static constexpr QRectF DECK_SLOT{728, 150, 144, 112};
    static constexpr QRectF CARD_SLOT{716, 280, 168, 132};
    static constexpr QRectF GAME_LABEL_AREA{690, 420, 220, 40};
    static constexpr double SLOT_PAD = 7;
    static constexpr QRectF PLACE_PILL{675, 478, 250, 40};
    static constexpr QRectF TITLE_AREA{530, -68, 540, 200};
    static inline const QColor GOLD = QColor(0xe9c46a);
    static inline const QColor GOLD_LIGHT = QColor(0xfff1c1);
    static constexpr double NORMAL_INTERVAL = 0.34, NORMAL_TRAVEL = 0.42;
    static constexpr double SHORT_INTERVAL = 0.16, SHORT_TRAVEL = 0.26;
    static constexpr double MAX_DEAL_S = 7.0;
    static constexpr double MIN_INTERVAL = 0.11;
    static constexpr double SPREAD_TRAVEL = 0.3;
    static constexpr double DECK_TILT = 0.62;
    static constexpr double JOKER_DROP_S = 0.5, JOKER_FLIP_S = 0.3;
    static constexpr double CLEAR_S = 0.45;
    static constexpr qint64 FINISH_DELAY_MS = 350;
    static constexpr double FLASH_FADE = 2.5;  // levels per second
    static constexpr double BOUNCE_FADE = 6.0;
    static constexpr int MIN_BAKE = 8;

    struct DealtCard {
        QString card;
        QString side;
        int index = 0;       // among its side's cards, in deal order
        double t = 0;        // flight 0..1
        double land = 0;     // bounce, 1 at landing falling to 0
        double jitter = 0;   // final tilt, radians
        bool winning = false;
    };

    explicit AndarBaharTable(QWidget* parent = nullptr);
    ~AndarBaharTable() override;

    // Written by the screen; refresh() shows them.
    Stakes staged, placed, settling;
    bool locked = false;
    QString pending_text;
    QString winning_side;
    // Pays per side as the server writes them; a different map rebakes.
    const QMap<QString, QString>& multipliers() const { return _multipliers; }
    void set_multipliers(const QMap<QString, QString>& m);

    const QString& joker() const { return _joker; }
    const QString& joker_round() const { return _joker_round; }
    const QList<DealtCard>& cards() const { return _cards; }
    bool dealing() const { return _dealing; }
    const QString& dealt_round() const { return _dealt_round; }
    bool clearing() const { return _clear >= 0; }
    // The running deal's pace, seconds.
    double interval() const { return _interval; }
    double travel() const { return _travel; }

    void set_joker(const QString& card, const QString& round_uuid, bool animate = true);
    // Deals published {card, side} records in order; the last is the match.
    // "instant", "normal", or any other text for the short pace.
    void deal(const QJsonArray& published, const QString& round_uuid, const QString& mode = QStringLiteral("normal"));
    void clear_cards(bool animate = true);
    void flash(const QString& side);
    void rebake();
    void refresh() { update(); }

    QString side_at(const QPointF& p) const;
    QPointF side_global_center(const QString& side) const;
    QPointF winning_card_global() const;
    QPointF shoe_global() const;

    // The points above are in the window's coordinates, as the effects use.
    // ---- geometry in view coordinates ----
    double scale_factor() const;
    QPointF to_screen(const QPointF& p) const;
    QRectF to_screen_rect(const QRectF& r) const;
    QRectF table_rect() const { return to_screen_rect(QRectF(0, -TOP_PAD, TABLE_SIZE.width(), TABLE_SIZE.height())); }
    double px(double v) const { return v * scale_factor(); }
    QPolygonF oval(double inset, double dy = 0, int segs = 18) const;
    QPolygonF zone_quad(const QString& side) const;
    QPolygonF zone_outline(const QString& side) const;
    QRectF lane_rect(const QString& side) const;
    QRectF label_rect(const QString& side) const;
    QRectF pill_rect(const QString& side) const;
    QRectF game_label_rect() const { return to_screen_rect(GAME_LABEL_AREA); }
    QRectF card_slot_rect() const;
    QRectF deck_frame_rect() const;
    QRectF deck_rect() const;
    QSizeF card_size() const;
    QSizeF joker_size() const;
    QPointF card_slot(const QString& side, int index) const;
    QPointF chip_anchor(const QString& side) const;
    double deck_fill() const;

    // Developer counters.
    int static_renders() const { return _static_renders; }
    // Paints of the resting cards' pictures.
    int resting_renders() const { return _rest[0].renders + _rest[1].renders; }
    int cards_landed = 0;
    int deals_completed = 0;

signals:
    void side_pressed(const QString& side);
    void matched(const QString& side, const QString& card);
    void deal_finished();
    void cleared();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct DeckGeom {
        QPointF centre;
        double w = 0, h = 0, thick = 0;
    };
    DeckGeom _deck_geom() const;
    QPointF _deck_mouth() const;
    QPointF _to_window(QPointF local) const;
    QSizeF _deck_face() const;
    int _side_count(const QString& side) const { return _side_counts.value(side, 0); }

    void _on_frame(double dt);
    void _take_match();
    void _later(std::function<void()> fn);
    void _reset();
    void _sound(const QString& key, double pitch = 1.0) const;
    bool _moving() const;

    void _paint_static(QPainter& p);
    void _paint_table(QPainter& p);
    void _paint_zone(QPainter& p, const QString& side);
    void _paint_slot(QPainter& p, const QRectF& r);
    void _paint_ribbon(QPainter& p);
    void _paint_title(QPainter& p);
    void _paint_live(QPainter& p);
    void _paint_deck(QPainter& p);
    void _paint_pill(QPainter& p, const QString& side);
    void _paint_caption(QPainter& p);
    void _draw_card(QPainter& p, QPointF c, double w, double h, double tilt, double flip, double opacity,
                    const QString& card, double lift) const;
    void _glow_ring(QPainter& p, QPointF c, QSizeF s, double tilt, const QColor& col, double opacity) const;

    QMap<QString, QString> _multipliers;
    QString _joker, _joker_round, _dealt_round;
    double _drop = 1, _flip = 1;
    QList<DealtCard> _cards;
    QJsonArray _queue;
    QMap<QString, int> _side_counts;
    double _interval = NORMAL_INTERVAL, _travel = NORMAL_TRAVEL;
    double _deal_clock = 0;
    int _left_deck = 0;
    bool _dealing = false;
    bool _match = false;
    QMap<QString, double> _flash;
    double _clear = -1;
    double _time = 0;
    bool _press_inside = false;
    // The table's picture, kept for the process so that a table opened
    // again copies it.
    KeptPaintCache& _bake;
    int _static_renders = 0;
    std::array<PaintCache, 2> _rest;
};
