#pragma once

#include "games/horse_race/board_button.h"
#include "ui/paint_cache.h"

#include <QImage>

// One horse on the board: its silk-coloured card with the portrait, number
// medallion, name ribbon and LED pay tag, a metal frame lit when selected or
// hovered, and the stake badge and selection halo that go with it.
class HorseCard : public BoardButton {
    Q_OBJECT
public:
    static constexpr int MIN_SIZE = 96;
    static constexpr double RADIUS = 13.0;
    static constexpr double LIFT = 3.0;

    HorseCard(int number, QWidget* parent = nullptr);

    int number() const { return _number; }
    QString name() const { return _name; }
    void set_name(const QString& name);
    QString pay() const { return _pay; }
    void set_pay(const QString& pay);
    // Lit: selected or hovered, and enabled.
    bool lit() const;
    double frame_width() const;
    double lift() const;

    void set_low_graphics(bool low);
    // Drops the cached thumbnail; it loads again on the next paint.
    void release();
    bool has_thumbnail() const { return !_thumb.isNull(); }
    int thumbnail_loads = 0;
    // Diagnostic counter: the card's face painted (rather than copied).
    int face_paints = 0;
    // Faces are kept per horse for the process, so a board opened again
    // copies them; this lets them go.
    static void drop_kept_faces();

    // The name plate, in the card's own coordinates (before lifting).
    QRectF plate_rect() const;

    // At the right edge just above the plate.
    void place_badge() override;

    QSize minimumSizeHint() const override { return {MIN_SIZE, MIN_SIZE}; }
    QSize sizeHint() const override { return {150, 150}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void state_changed() override;

private:
    void _load_thumb();
    // Everything the card shows, for the key of what it shows now.
    void _paint_face(QPainter& p);
    QString _face_key() const;
    void _paint_body(QPainter& p, const QRectF& r, bool simple);
    void _paint_picture(QPainter& p, const QRectF& r, const QRectF& plate, double medallion_mid);
    void _paint_ribbon(QPainter& p, const QRectF& plate);
    void _paint_medallion(QPainter& p, const QRectF& r);

    int _number;
    QString _name;
    QString _pay;
    bool _low = false;
    bool _thumb_tried = false;
    QImage _thumb;
    QImage _thumb_grey;
    // The board's light sweep passes over the cards every frame: their faces
    // are copied, not painted again. Shared by every card of this number.
    PaintCache& _face;
};
