#pragma once

#include "games/kit/pieces/kept_paint_cache.h"
#include "ui/paint_cache.h"

#include <QColor>
#include <QMap>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

// The Duziv Uver 12 betting board: the 12 court cards in four suit columns
// and three rank rows, a suit cell over each column, a rank medallion right
// of each row, the pays panel and a caption. It turns taps into spot ids and
// shows stakes, outlines, the winning highlight, flashes and the lock shade;
// it knows nothing of rounds or bets.
//
// The decorated panel, faces, suit cells, medallions, pays panel and caption
// are baked once per size, quality, scale, multipliers and limits, in the
// device pixels they are shown at; the rest is drawn live over them.
class LuckyCardBoard : public QWidget {
    Q_OBJECT
public:
    static inline const QColor GOLD = QColor(0xe9c46a);
    static inline const QColor GOLD_LIGHT = QColor(0xfff1c1);
    static constexpr double PANEL_INSET = 4.0;
    static constexpr double FLASH_DECAY = 2.5;  // per second
    static constexpr int MIN_BAKE_PX = 8;

    explicit LuckyCardBoard(QWidget* parent = nullptr);
    ~LuckyCardBoard() override;

    // Spot id -> cents; assigned whole by the owner, shown at the next refresh().
    QMap<QString, qint64> staged;
    QMap<QString, qint64> placed;
    QMap<QString, qint64> settling;
    // The landed card, empty for none.
    QString winning;
    bool locked = false;

    const QMap<QString, QString>& multipliers() const { return _multipliers; }
    void set_multipliers(const QMap<QString, QString>& m);
    QPair<qint64, qint64> limits() const { return _limits; }
    void set_limits(qint64 min_cents, qint64 max_cents);

    // --- geometry, from the current size ---
    QRectF panel_rect() const;
    QRectF inner_rect() const;
    double gap() const;
    double suit_h() const;
    double caption_h() const;
    double rank_w() const;
    QRectF grid_rect() const;
    QRectF card_tile(const QString& card) const;
    QRectF suit_rect(const QString& suit) const;
    QRectF rank_rect(const QString& rank) const;
    QRectF pays_rect() const;
    QRectF spot_rect(const QString& spot) const;
    static double art_center_x(const QRectF& r) { return r.left() + 0.4 * r.width(); }
    QRectF face_rect(const QString& card) const;
    QRectF card_ribbon(const QString& card) const;
    // Centre and radius.
    QPair<QPointF, double> medallion(const QString& rank) const;
    double chip_width(const QString& spot) const;
    QPointF chip_anchor(const QString& spot) const;
    // In the window's coordinates.
    QPointF spot_global_center(const QString& spot) const;

    QString spot_at(QPointF p) const;
    bool spot_is_winning(const QString& spot) const;
    void flash(const QString& spot);
    double flash_level(const QString& spot) const { return _flashes.value(spot, 0.0); }
    void refresh();

    // The pays panel's form of a multiplier: "11.00" -> "11", "11.50" -> "11.5".
    static QString short_multiplier(const QString& text);
    // Text along the top of a circle: each character's centre angle (from
    // straight up, clockwise) and the scale that fits it in 0.95 π.
    struct ArcLayout {
        QList<double> angles;
        double scale = 1.0;
    };
    static ArcLayout arc_layout(const QList<double>& advances, double radius);
    static void _gradient(QPainter& p, const QRectF& r, double radius, const QColor& top, const QColor& bottom);

    // Diagnostic counters.
    int bakes = 0;
    int card_layer_paints = 0;

signals:
    void spot_pressed(const QString& spot);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void _on_frame(double dt);
    void _rebake();
    QString _art_key() const;
    void _paint_static(QPainter& p);
    void _paint_panel(QPainter& p, bool simple);
    void _paint_cards(QPainter& p, bool simple);
    void _paint_suits(QPainter& p, bool simple);
    void _paint_ranks(QPainter& p, bool simple);
    void _paint_pays(QPainter& p, bool simple);
    void _paint_caption(QPainter& p);
    void _paint_highlights(QPainter& p, bool simple);
    void _paint_card_layer(QPainter& p);
    void _paint_chip_layer(QPainter& p);
    double _pulse() const;

    QMap<QString, QString> _multipliers;
    QPair<qint64, qint64> _limits{0, 0};
    QMap<QString, double> _flashes;
    bool _was_flashing = false;
    double _time = 0.0;
    KeptPaintCache& _static;
};
