#pragma once

#include "ui/components/gullak_bar.h"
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
    using Bar = GullakBar;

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
