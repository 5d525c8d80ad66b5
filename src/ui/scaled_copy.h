#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QGraphicsEffect;

// A picture of a widget grown or shrunk about its centre, drawn above it by
// an ordinary widget in one of its ancestors while the widget itself is
// hidden. Qt clips a widget's graphics effect to where the widget would be
// without the stage's scaling, so an effect that grows a widget inside the
// scaled stage loses part of it; a plain widget is clipped correctly. The
// picture is kept in the device pixels it is shown at and taken again when
// that scale changes.
class ScaledCopy : public QWidget {
    Q_OBJECT
public:
    // Null when source already carries a graphics effect; host must be an ancestor of source.
    static ScaledCopy* over(QWidget* source, QWidget* host);
    ~ScaledCopy() override;

    // Takes a fresh picture of the source, so text that changes meanwhile shows.
    void set_scale(double s);
    double scale() const { return _scale; }
    QWidget* source() const { return _source; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScaledCopy(QWidget* source, QWidget* host);
    // The source as it looks now, at dpr device pixels per layout pixel.
    QPixmap _take(double dpr) const;

    QPointer<QWidget> _source;
    QPointer<QGraphicsEffect> _hide;
    QPixmap _image;
    double _scale = 1.0;
};
