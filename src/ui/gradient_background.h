#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// A vertical gradient that fills its parent, drawn from a small texture
// stretched over the whole rectangle. It lets the pointer through.
class GradientBackground : public QWidget {
    Q_OBJECT
public:
    static constexpr int TEX_W = 64;
    static constexpr int TEX_H = 256;

    GradientBackground(const QColor& top, const QColor& bottom, QWidget* parent = nullptr);

    const QImage& texture() const { return _tex; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _track_parent();

    QImage _tex;
    QImage _scaled;
    QWidget* _tracked = nullptr;
};
