#pragma once

#include <QCheckBox>
#include <QImage>

// The kit's check box: two marks drawn pixel by pixel, in the device pixels
// they are shown at (made again when that scale changes), the text in the
// soft text colour, no background in any state.
class KitCheckBox : public QCheckBox {
    Q_OBJECT
public:
    static constexpr int GAP = 14;
    static constexpr int MIN_HEIGHT = 64;

    KitCheckBox(const QString& text, bool on, int size = 24, QWidget* parent = nullptr);

    const QImage& on_mark() const { return _on; }
    const QImage& off_mark() const { return _off; }
    // A mark px layout pixels wide at k device pixels per layout pixel.
    static QImage make_off_mark(int px, double k = 1.0);
    static QImage make_on_mark(int px, double k = 1.0);
    static int edge_for(int px);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    // The marks' side in layout pixels and the device scale they are kept at.
    int _px = 0;
    double _mark_scale = 1.0;
    QImage _on;
    QImage _off;
};
