/*
 * Turns raw result rows into ball widgets and animates the arrival of a new one. sync() filters
 * the rows into entries, and _rebuild() makes fresh widgets from them. reserve() keeps a key out
 * of that filter until release() runs sync() again on the rows it last got. make_room() slides the
 * present balls one slot to the right without touching entries, and a later rebuild stops the
 * slide and puts the balls on exact slots. settle_first() acts on whichever ball is in slot 0, so
 * it belongs after the release that brings the new ball in.
 */
#include "games/kit/screen/result_history_row.h"

#include "core/j.h"
#include "engine/clock.h"
#include "games/kit/screen/history_ball.h"
#include "games/kit/screen/mini_ball.h"
#include "services/fx.h"
#include "ui/components/tint_paint.h"
#include "ui/node_effect.h"
#include "ui/ui_kit.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {
bool is_integer_text(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    return re.match(s).hasMatch();
}

// The glow that flashes behind the newest ball as it settles.
class SlotFlash : public QWidget {
public:
    explicit SlotFlash(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    double alpha = 0.9;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        TintPaint::glow(p, QRectF(rect()), QColor::fromRgbF(1, 0.88f, 0.45f, float(std::clamp(alpha, 0.0, 1.0))));
    }
};
}  // namespace

ResultHistoryRow::ResultHistoryRow(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
}

// Ends the slide while the row's members still exist; left alone, it would go later, with the base
// class's children.
ResultHistoryRow::~ResultHistoryRow() { _stop_shift(); }

// The row's own uuid wins over its round's. If the result is empty, sync() skips the row, since it
// could not be told apart from others.
QString ResultHistoryRow::key_of(const QJsonObject& row) {
    const QString key = J::text(row, QStringLiteral("uuid"));
    if (!key.isEmpty()) return key;
    return J::text(J::obj(row, QStringLiteral("round")), QStringLiteral("uuid"));
}

QString ResultHistoryRow::_code_of(const QJsonObject& row) {
    return J::text(J::obj(row, QStringLiteral("winning_outcome")), QStringLiteral("code"), QStringLiteral("0"));
}

HistoryEntry ResultHistoryRow::entry_of(const QJsonObject& row, const QHash<QString, int>& codes) {
    HistoryEntry e;
    e.key = key_of(row);
    const QString code = _code_of(row);
    // With a code map, an unknown code becomes 0. Without one, only whole-number text counts: "+7"
    // gives 7, while "7a", or digits too large for an int, give 0.
    if (!codes.isEmpty()) {
        e.number = codes.value(code, 0);
    } else {
        bool ok = false;
        const int n = is_integer_text(code) ? code.toInt(&ok) : 0;
        e.number = ok ? n : 0;
    }
    const QJsonObject round = J::obj(row, QStringLiteral("round"));
    e.round_number = J::num(round, QStringLiteral("round_number"), 0);
    e.round_uuid = J::text(round, QStringLiteral("uuid"));
    e.generated_at = J::text(row, QStringLiteral("generated_at"));
    e.bonus = BonusInfo::of(row);
    return e;
}

void ResultHistoryRow::sync(const QJsonArray& rows) {
    // Kept unfiltered, so release() can bring back a row that is skipped now because its key is
    // reserved.
    _last_rows = rows;
    QList<HistoryEntry> accepted;
    QSet<QString> seen;
    for (const QJsonValue& v : rows) {
        // Counts accepted rows, not rows read: if 2 of 12 rows are rejected, the other 10 still
        // fill the strip.
        if (accepted.size() >= SLOTS) break;
        if (!v.isObject()) continue;
        const QJsonObject row = v.toObject();
        HistoryEntry e = entry_of(row, code_map);
        bool valid;
        // number_fn replaces the number entry_of() worked out, and its result must lie within
        // min_number and max_number. Mapped codes below are checked for presence instead, so they
        // may stand for numbers outside that range.
        if (number_fn) {
            e.number = number_fn(row);
            valid = e.number >= min_number && e.number <= max_number;
        } else if (!code_map.isEmpty()) {
            valid = code_map.contains(_code_of(row));
        } else {
            const QString code = _code_of(row);
            valid = is_integer_text(code) && e.number >= min_number && e.number <= max_number;
        }
        if (e.key.isEmpty() || seen.contains(e.key) || _reserved.contains(e.key) || !valid) continue;
        seen.insert(e.key);
        accepted.append(e);
    }
    // Compares keys and their order only. A row that returns with the same key but other content
    // leaves the shown entry as it is.
    bool same = accepted.size() == entries.size();
    for (int i = 0; same && i < accepted.size(); ++i) same = accepted[i].key == entries[i].key;
    if (same) return;
    entries = accepted;
    _rebuild();
}

bool ResultHistoryRow::has_key(const QString& key) const {
    return std::any_of(entries.begin(), entries.end(), [&](const HistoryEntry& e) { return e.key == key; });
}

// Does nothing for a key already on show. If the row is not visible or there is no clock, no
// time-out is set and the key stays held until release() is called.
void ResultHistoryRow::reserve(const QString& key, double timeout) {
    if (key.isEmpty() || has_key(key)) return;
    _reserved.insert(key);
    const quint64 gen = _next_gen++;
    _reserve_gen.insert(key, gen);
    Clock* clock = Clock::instance();
    if (!isVisible() || !clock) return;
    clock->call_after(std::max<qint64>(0, std::llround(timeout * 1000.0)), this, [this, key, gen]() {
        if (_reserved.contains(key) && _reserve_gen.value(key) == gen) release(key);
    });
}

// The early return makes a second release of the same key harmless: it neither syncs nor rebuilds.
void ResultHistoryRow::release(const QString& key) {
    if (!_reserved.remove(key)) return;
    _reserve_gen.remove(key);
    sync(_last_rows);
}

int ResultHistoryRow::margin() const { return int(std::ceil(MiniBall::OVERHANG * ball_d)); }

// With the default sizes the slots are 48 apart, so slot 2 starts at margin() + 96. The vertical
// place depends on the current height, which is why a resize places the balls again.
QPointF ResultHistoryRow::slot_pos(int i) const {
    return QPointF(margin() + i * (ball_d + gap), (height() - ball_d) / 2.0);
}

QPointF ResultHistoryRow::slot_global_center(int i) const {
    const QPointF local = slot_pos(i) + QPointF(ball_d / 2.0, ball_d / 2.0);
    const QWidget* w = window();
    return w && w != this ? mapTo(w, local) : local;
}

QList<int> ResultHistoryRow::numbers() const {
    QList<int> out;
    for (const HistoryEntry& e : entries) out.append(e.number);
    return out;
}

bool ResultHistoryRow::shifting() const { return _shift && _shift->state() == QAbstractAnimation::Running; }

// stop() merely schedules the deletion that DeleteWhenStopped asks for. Deleting at once cancels
// that and clears _shift.
void ResultHistoryRow::_stop_shift() {
    if (_shift) {
        _shift->stop();
        delete _shift.data();
    }
}

void ResultHistoryRow::_rebuild() {
    _stop_shift();
    for (HistoryBall* b : std::as_const(_balls)) {
        b->hide();
        // Deferred, so that a rebuild started from a ball's tapped signal does not destroy the
        // ball while it is still emitting; hide() takes it off the screen meanwhile.
        b->deleteLater();
    }
    _balls.clear();
    ++rebuilds;
    for (int i = 0; i < entries.size(); ++i) {
        auto* b = new HistoryBall(entries[i], ball_d, i == 0, this);
        b->palette = palette;
        connect(b, &HistoryBall::tapped, this, &ResultHistoryRow::entry_tapped);
        _balls.append(b);
        b->show();
    }
    _place_balls();
    update();
}

void ResultHistoryRow::_place_balls() {
    for (int i = 0; i < _balls.size(); ++i) {
        HistoryBall* b = _balls[i];
        // A slide may have left the last ball faded, so full opacity is restored before the ball
        // returns to its slot.
        if (NodeEffect* e = NodeEffect::find(b)) {
            e->set_opacity(1.0);
            NodeEffect::settle(b);
        }
        b->place_center(slot_pos(i) + QPointF(ball_d / 2.0, ball_d / 2.0));
    }
}

void ResultHistoryRow::make_room(double seconds) {
    _stop_shift();
    if (_balls.isEmpty()) return;
    QList<QPointer<HistoryBall>> balls;
    QList<QPointF> from;
    for (HistoryBall* b : std::as_const(_balls)) {
        balls.append(b);
        // Starts from where the balls are, not from their slots. With a step of 48, a ball at x =
        // 10 is at 34 when the eased progress is 0.5 and ends at 58.
        from.append(QPointF(b->geometry().topLeft()));
    }
    const double step = ball_d + gap;
    auto* a = new QVariantAnimation(this);
    a->setStartValue(0.0);
    a->setEndValue(1.0);
    a->setDuration(std::max(1, int(std::lround(seconds * 1000.0))));
    a->setEasingCurve(QEasingCurve::OutQuad);
    connect(a, &QVariantAnimation::valueChanged, this, [balls, from, step](const QVariant& v) {
        const double k = v.toDouble();
        for (int i = 0; i < balls.size(); ++i) {
            HistoryBall* b = balls[i];
            if (!b) continue;
            b->move(int(std::lround(from[i].x() + step * k)), int(std::lround(from[i].y())));
            // The ball in the last slot has no slot to move into, so it fades out as it slides.
            if (i >= SLOTS - 1)
                if (NodeEffect* e = NodeEffect::on(b)) e->set_opacity(1.0 - k);
        }
    });
    _shift = a;
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

void ResultHistoryRow::settle_first() {
    if (_balls.isEmpty()) return;
    Fx* fx = Fx::instance();
    HistoryBall* first = _balls.first();
    if (fx) fx->pop(first, POP_PEAK, POP_SECONDS);
    auto* flash = new SlotFlash(this);
    const double side = FLASH_SIZE * ball_d;
    const QPointF c = slot_pos(0) + QPointF(ball_d / 2.0, ball_d / 2.0);
    // With ball_d = 40 the glow is 96 wide, 28 more than the ball on each side; lower() then puts
    // it behind the balls.
    flash->setGeometry(QRectF(c.x() - side / 2, c.y() - side / 2, side, side).toAlignedRect());
    flash->lower();
    flash->show();
    ++flashes;
    auto* a = new QVariantAnimation(flash);
    a->setStartValue(0.9);
    a->setEndValue(0.0);
    const double seconds = fx ? fx->dur(FLASH_SECONDS) : FLASH_SECONDS;
    a->setDuration(std::max(1, int(std::lround(seconds * 1000.0))));
    connect(a, &QVariantAnimation::valueChanged, flash, [flash](const QVariant& v) {
        flash->alpha = v.toDouble();
        flash->update();
    });
    connect(a, &QVariantAnimation::finished, flash, [flash]() { flash->deleteLater(); });
    a->start();
}

void ResultHistoryRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_entered) return;
    _entered = true;
    // Runs on the first show only, so ball_d and gap must be final by then. The defaults give a
    // minimum of 480 by 44, plus the margin on each side.
    const int m = margin();
    setMinimumSize(int(std::ceil(SLOTS * (ball_d + gap))) + 2 * m, int(std::ceil(ball_d + 4)) + 2 * m);
    _place_balls();
}

void ResultHistoryRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Placing the balls in the middle of a slide would make them jump back to their slots.
    if (!shifting()) _place_balls();
}

void ResultHistoryRow::mousePressEvent(QMouseEvent* event) {
    if (!UiKit::is_tap(event)) {
        event->ignore();
        return;
    }
    // Balls overlap by their glow margins; the topmost one under the pointer wins.
    for (int i = int(_balls.size()) - 1; i >= 0; --i) {
        HistoryBall* b = _balls[i];
        if (!b->isVisible()) continue;
        const QPointF local = event->position() - QPointF(b->geometry().topLeft());
        if (b->hits(local)) {
            event->accept();
            b->tap();
            return;
        }
    }
    event->ignore();
}
