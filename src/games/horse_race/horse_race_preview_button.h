#pragma once

#include <QAbstractButton>
#include <QColor>

// A bet button of the race preview: its text on a rounded box in its own
// colours, lighter with a gold border under the pointer, darker with a wider
// gold border while pressed, and dimmed while another button is picked.
class HorseRacePreviewButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double CORNER = 10.0;
    static constexpr int FONT_PX = 17;
    // What a button not picked is multiplied by while another one is.
    static inline const QColor DIM = QColor::fromRgbF(0.78f, 0.78f, 0.82f);

    HorseRacePreviewButton(const QString& text, const QColor& fill, const QColor& ink, QSize size,
                           QWidget* parent = nullptr);

    void set_dimmed(bool on);
    bool dimmed() const { return _dimmed; }
    QColor fill() const;
    QColor ink() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor _fill;
    QColor _ink;
    bool _dimmed = false;
    bool _hovered = false;
};
