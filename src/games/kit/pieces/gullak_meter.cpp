/*
 * Lays out a piggy image beside a caption and a fill bar, and refreshes them from a status object.
 * The constructor leaves the panel hidden; apply_status sets its visibility, then derives progress
 * and armed, from which caption and bar both follow. Flags and numbers may arrive as JSON strings,
 * so as_bool and as_real read either form.
 */
#include "games/kit/pieces/gullak_meter.h"

#include "core/j.h"
#include "services/fx.h"
#include "ui/kit_label.h"
#include "ui/ui_kit.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// The piggy-bank image, kept to its aspect and centred.
class PiggyIcon : public QWidget {
public:
    explicit PiggyIcon(QWidget* parent = nullptr) : QWidget(parent) {
        setMinimumSize(44, 34);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QImage img = Fx::instance() ? Fx::instance()->tex(QStringLiteral("piggy")) : QImage();
        // Without an Fx or its texture nothing is painted, and no empty size reaches the scaling
        // below.
        if (img.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF s = QSizeF(img.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        p.drawImage(QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s), img,
                    QRectF(img.rect()));
    }
};

// Text such as " 42.5 " reads as 42.5. Anything unreadable, NaN or infinite becomes 0, which the
// clamp in apply_status relies on.
double as_real(const QJsonValue& v) {
    double d = 0.0;
    bool ok = v.isDouble();
    if (ok) d = v.toDouble();
    else if (v.isString()) d = v.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

bool as_bool(const QJsonValue& v) {
    if (v.isBool()) return v.toBool();
    if (v.isDouble()) return v.toDouble() != 0.0;
    // Only the word counts here: the text "1" is false, though the number 1 is true.
    if (v.isString()) return v.toString().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return false;
}
}  // namespace

GullakMeter::GullakMeter(QWidget* parent)
    : KitPanel(UiKit::box(QColor::fromRgbF(0, 0, 0, 0.38f), 999, UiKit::at(UiKit::GOLD, 40), 1, 12), parent) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    h->addWidget(new PiggyIcon, 0, Qt::AlignVCenter);
    auto* column = new QWidget;
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    v->setAlignment(Qt::AlignVCenter);
    _label = UiKit::label(QStringLiteral("Gullak"), 15, UiKit::TEXT_SOFT, true);
    _bar = new Bar;
    v->addWidget(_label);
    v->addWidget(_bar);
    h->addWidget(column, 1, Qt::AlignVCenter);
    add(row);
    hide();
}

void GullakMeter::apply_status(const QJsonObject& status) {
    const bool enabled = as_bool(status.value(QStringLiteral("enabled")));
    setVisible(enabled);
    // A disabled status leaves progress, armed, caption and bar at their last values.
    if (!enabled) return;
    progress = std::clamp(as_real(status.value(QStringLiteral("progress_percent"))), 0.0, 100.0);
    armed = J::text(status, QStringLiteral("state")) == QLatin1String("armed");
    // Rounding down keeps 100% for a full pot: 99.9 reads 99%, while the bar gets 0.999.
    _label->setText(armed ? QStringLiteral("Gullak · ready")
                          : QStringLiteral("Gullak · %1%").arg(int(std::floor(progress))));
    _bar->value = progress / 100.0;
    _bar->hot = armed || progress >= 100.0;
    _bar->update();
}

void GullakMeter::celebrate() {
    if (Fx* fx = Fx::instance()) fx->pop(this, CELEBRATE_PEAK, CELEBRATE_SECONDS);
}

QString GullakMeter::label_text() const { return _label->text(); }
