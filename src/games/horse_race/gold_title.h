#pragma once

#include "ui/paint_cache.h"

#include <QWidget>

// A two-tone gold headline: a dark gold copy with an outline and glow, and a
// light copy over its top half, so the letters are light above and dark
// below. Urgent turns it red.
class GoldTitle : public QWidget {
    Q_OBJECT
public:
    explicit GoldTitle(int px, QWidget* parent = nullptr);

    QString text() const { return _text; }
    void set_text(const QString& text);
    bool urgent() const { return _urgent; }
    void set_urgent(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Diagnostic counter: the headline painted (rather than copied).
    int renders = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _paint(QPainter& p);

    int _px;
    QString _text;
    bool _urgent = false;
    // The board's light sweep and the screen's fade repaint the header on
    // every frame: the headline is copied, not stroked again.
    PaintCache _picture;
};
