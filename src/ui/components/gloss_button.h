#pragma once

#include "ui/paint_cache.h"

#include <QAbstractButton>
#include <QColor>

#include <memory>

class QPainter;

class SheenMaterial;

// The hand-drawn push button: a rounded gradient face with a highlight, an
// outline and a lip under it that disappears while the button is pushed.
class GlossButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { GOLD, DARK, DANGER, GHOST };
    struct Colors {
        QColor top, bottom, lip, outline, caption;
    };
    static Colors colors_for(Look look, bool enabled);
    static constexpr double SHEEN_STRENGTH = 0.2;
    // Device rows of the light band painted at a time: its rows through the
    // rounded shape count several runs of pixels each against the limit of
    // Qt's painting threads.
    static constexpr int SHEEN_ROWS = 24;

    explicit GlossButton(const QString& caption = {}, Look style = Look::DARK, int height = 64, int font = 22,
                         QWidget* parent = nullptr);
    ~GlossButton() override;

    Look look = Look::DARK;
    int font_size = 22;
    double depth = 5.0;
    double radius = 16.0;
    QString icon_text;

    // Attaches or drops the gold sheen and keeps its size current.
    void _sync_material();
    SheenMaterial* material() const { return _material.get(); }

    bool is_pushed() const;
    double lip() const;
    QRectF face_rect() const;
    // Whether anything is drawn at the current size.
    bool drawable() const;
    // The 24-point rounded outline used for lip, face and highlight.
    static QPolygonF rounded_outline(const QRectF& rect, double r);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _apply_strength();
    void _paint(QPainter& p);
    // The lip, face and highlight; the sheen's band; the outline and caption.
    void _paint_under(QPainter& p);
    void _paint_sheen(QPainter& p);
    void _paint_over(QPainter& p);

    // The button as last painted; rebuilt when anything it shows changes
    // and kept once it holds for a second paint (the sheen's band moves on
    // every frame while it sweeps).
    PaintCache _cache{PaintCache::Keep::WHEN_REPEATED};
    // While the sheen sweeps: the picture under its band and the one over it.
    PaintCache _under;
    PaintCache _over;
    std::unique_ptr<SheenMaterial> _material;
    double _sheen_clock = 0.0;
};
