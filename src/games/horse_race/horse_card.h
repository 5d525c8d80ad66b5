#pragma once

#include <QAbstractButton>
#include <QImage>

class Halo;
class StakeBadge;

// One horse on the board: its silk-coloured card with the portrait, number
// medallion, name ribbon and LED pay tag, a metal frame lit when selected or
// hovered, and the stake badge and selection halo that go with it.
class HorseCard : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int MIN_SIZE = 96;
    static constexpr double RADIUS = 13.0;
    static constexpr double LIFT = 3.0;

    HorseCard(int number, QWidget* parent = nullptr);

    int number() const { return _number; }
    QString spot() const;
    QString name() const { return _name; }
    void set_name(const QString& name);
    QString pay() const { return _pay; }
    void set_pay(const QString& pay);
    bool selected() const { return _selected; }
    void set_selected(bool on);
    bool hovered() const { return _hovered; }
    // Lit: selected or hovered, and enabled.
    bool lit() const;
    double frame_width() const;
    double lift() const;

    void set_low_graphics(bool low);
    // Drops the cached thumbnail; it loads again on the next paint.
    void release();
    bool has_thumbnail() const { return !_thumb.isNull(); }
    int thumbnail_loads = 0;

    // The name plate, in the card's own coordinates (before lifting).
    QRectF plate_rect() const;

    void set_halo(Halo* halo) { _halo = halo; }
    Halo* halo() const { return _halo; }
    void set_badge(StakeBadge* badge) { _badge = badge; }
    StakeBadge* badge() const { return _badge; }
    // Puts the stake badge at the right edge just above the plate.
    void place_badge();

    QSize minimumSizeHint() const override { return {MIN_SIZE, MIN_SIZE}; }
    QSize sizeHint() const override { return {150, 150}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void _load_thumb();
    void _paint_body(QPainter& p, const QRectF& r, bool simple);
    void _paint_picture(QPainter& p, const QRectF& r, const QRectF& plate, double medallion_mid);
    void _paint_ribbon(QPainter& p, const QRectF& plate);
    void _paint_medallion(QPainter& p, const QRectF& r);
    void _sync_lift();

    int _number;
    QString _name;
    QString _pay;
    bool _selected = false;
    bool _hovered = false;
    bool _low = false;
    bool _thumb_tried = false;
    QImage _thumb;
    Halo* _halo = nullptr;
    StakeBadge* _badge = nullptr;
};
