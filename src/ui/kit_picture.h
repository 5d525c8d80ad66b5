#pragma once

#include <QImage>
#include <QLabel>
#include <QSizeF>

// A fixed-size picture from an image: the image stretched over the widget,
// kept in the device pixels it is shown at (scaled again from the image when
// that size changes), so a scaled window shows it sharp at any scale.
class KitPicture : public QLabel {
    Q_OBJECT
public:
    KitPicture(const QImage& image, QSize size, QWidget* parent = nullptr);

    const QImage& image() const { return _image; }
    // The kept copy, in device pixels.
    const QImage& shown() const { return _shown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage _image;
    QImage _shown;
};
