#pragma once

#include "ui/kit_panel.h"

#include <QJsonObject>
#include <QWidget>

class KitLabel;

// The gullak pill of a game screen's top bar: the piggy bank, the pot's fill
// in percent and a bar. Hidden until a status says the gullak is enabled.
class GullakMeter : public KitPanel {
    Q_OBJECT
public:
    // The rounded fill bar, also used by the lobby and the gullak pages.
    class Bar : public QWidget {
    public:
        static constexpr int MIN_W = 112;
        static constexpr int MIN_H = 10;
        static constexpr double RADIUS = 6.0;
        static inline const QColor FILL = QColor(0xf5b82e);
        static inline const QColor HOT = QColor(0xffe08a);

        explicit Bar(QWidget* parent = nullptr);
        double value = 0.0;
        bool hot = false;
        // The fill's rectangle for the current value (empty at 0).
        QRectF fill_rect() const;

    protected:
        void paintEvent(QPaintEvent* event) override;
    };

    static constexpr double CELEBRATE_PEAK = 1.18;
    static constexpr double CELEBRATE_SECONDS = 0.4;

    explicit GullakMeter(QWidget* parent = nullptr);

    double progress = 0.0;
    bool armed = false;

    void apply_status(const QJsonObject& status);
    void celebrate();

    QString label_text() const;
    Bar* bar() const { return _bar; }

private:
    KitLabel* _label;
    Bar* _bar;
};
