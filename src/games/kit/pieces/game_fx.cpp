/*
 * Runs two flights over a screen: a drawn result that rises, settles and dives into the history
 * strip, and a payout split into coins that arc into the balance chip. Each flight is a timer
 * animation owned by the widget it moves, whose value is the elapsed time in seconds and whose
 * handler works out the place for that moment. Coins share a CoinFlightState that counts those
 * still flying, so the balance is released when the last one lands. Targets are held weakly
 * because a screen can go away during a flight.
 */
#include "games/kit/pieces/game_fx.h"

#include "engine/clock.h"
#include "games/kit/screen/mini_ball.h"
#include "games/kit/screen/result_history_row.h"
#include "services/fx.h"
#include "services/sfx.h"
#include "ui/components/balance_chip.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {
constexpr double TAU = 2.0 * M_PI;

QPointF bezier(QPointF a, QPointF c, QPointF b, double t) {
    const double u = 1.0 - t;
    return a * (u * u) + c * (2 * u * t) + b * (t * t);
}

double rand_uniform(double lo, double hi) { return lo + (hi - lo) * QRandomGenerator::global()->generateDouble(); }

// A widget that is itself the window already uses these coordinates, so the point passes through
// unchanged.
QPointF from_window(const QWidget* w, QPointF p) {
    const QWidget* top = w->window();
    return top && top != w ? w->mapFrom(top, p) : p;
}

bool on_screen(const QWidget* w) { return w && w->isVisible(); }

// One flying payout coin: owns its share, and hands the flight state back
// its count when it is freed before landing.
class FlyingCoin : public QWidget {
public:
    FlyingCoin(QWidget* overlay, qint64 amount, std::shared_ptr<CoinFlightState> state)
        : QWidget(overlay), amount(amount), _state(std::move(state)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        resize(GameFx::COIN_PX, GameFx::COIN_PX);
        if (Fx* fx = Fx::instance()) _image = fx->tex(QStringLiteral("coin"));
        ++_state->in_flight;
    }
    // A landed coin was already taken off the count in land_coin, so only one freed in mid-flight
    // is subtracted here.
    ~FlyingCoin() override {
        if (!landed) _state->in_flight = std::max(0, _state->in_flight - 1);
    }

    void place(QPointF c, double scale, double angle, double opacity) {
        _scale = scale;
        _angle = angle;
        _opacity = opacity;
        // c is the coin's centre. The widget keeps its size; scale and turn are applied when it
        // paints.
        move(int(std::lround(c.x() - width() / 2.0)), int(std::lround(c.y() - height() / 2.0)));
        update();
    }

    const qint64 amount;
    bool landed = false;

protected:
    void paintEvent(QPaintEvent*) override {
        if (_image.isNull() || _opacity <= 0) return;
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.setOpacity(_opacity);
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(_angle * 180.0 / M_PI);
        p.scale(_scale, _scale);
        const double s = GameFx::COIN_PX;
        p.drawImage(QRectF(-s / 2, -s / 2, s, s), _image, QRectF(_image.rect()));
    }

private:
    std::shared_ptr<CoinFlightState> _state;
    QImage _image;
    double _scale = 1.0, _angle = 0.0, _opacity = 0.0;
};

// Order matters: landed is set first so the destructor does not count the coin again, and the
// coin's share is collected before the check for the last coin releases whatever the chip still
// holds.
void land_coin(FlyingCoin* coin, QPointer<BalanceChip> balance, const std::shared_ptr<CoinFlightState>& state) {
    coin->landed = true;
    state->in_flight = std::max(0, state->in_flight - 1);
    if (balance) balance->collect(coin->amount);
    const qint64 now = Clock::instance() ? Clock::instance()->ticks_msec() : 0;
    // Coins can land almost together, so a hit within 45 ms of the last sounded one stays silent.
    if (now - state->last_sound > GameFx::COIN_SOUND_GAP_MS) {
        state->last_sound = now;
        if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("coin_hit"), rand_uniform(0.95, 1.1));
    }
    if (state->in_flight == 0 && balance) balance->release_all();
    coin->hide();
    coin->deleteLater();
}
}  // namespace

void GameFx::fly_to_history(QWidget* overlay, QWidget* ball, QPointF from, QPointF mid, ResultHistoryRow* history,
                            const QString& key, const QString& land_sound) {
    if (!ball) return;
    // Without a reserved place in the strip there is nothing to fly to, so the ball is freed and
    // the strip is left as it is.
    if (key.isEmpty() || !history || !history->is_reserved(key)) {
        delete ball;
        return;
    }
    Fx* fx = Fx::instance();
    // The flight is skipped but its outcome is not: the strip still shows the result, at once and
    // without the landing sound.
    if ((fx && fx->reduced_motion) || !on_screen(overlay)) {
        delete ball;
        history->release(key);
        history->settle_first();
        return;
    }
    ++result_flights;
    auto* mini = qobject_cast<MiniBall*>(ball);
    // Every later size is a multiple of this first diameter, so rounding does not build up from
    // step to step.
    const double d0 = mini ? mini->diameter() : ball->width();
    ball->setParent(overlay);
    ball->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QPointF a = from_window(overlay, from);
    const QPointF m = from_window(overlay, mid);
    const QSize base_size = ball->size();
    auto place = [ball, mini, d0, base_size](QPointF c, double scale, double angle) {
        if (mini) {
            mini->spin = angle;
            mini->set_diameter(d0 * scale);
            mini->place_center(c);
            mini->update();
        } else {
            ball->resize((QSizeF(base_size) * scale).toSize());
            ball->move(int(std::lround(c.x() - ball->width() / 2.0)), int(std::lround(c.y() - ball->height() / 2.0)));
        }
    };
    place(a, 1.0, 0.0);
    ball->show();
    ball->raise();

    QPointer<ResultHistoryRow> row(history);
    // The phases end at 0.42, 0.54 and 1.09 seconds.
    const double total = RISE_S + SETTLE_S + DIVE_S;
    auto* anim = new QVariantAnimation(ball);
    anim->setStartValue(0.0);
    anim->setEndValue(total);
    anim->setDuration(int(std::lround(total * 1000.0)));
    auto room_made = std::make_shared<bool>(false);
    const QEasingCurve back(QEasingCurve::OutBack);
    const QEasingCurve sine(QEasingCurve::InOutSine);
    QPointer<QWidget> layer(overlay);
    QObject::connect(anim, &QVariantAnimation::valueChanged, ball,
            [=](const QVariant& v) {
                const double t = v.toDouble();
                if (t < RISE_S) {
                    const double k = t / RISE_S;
                    // OutBack overshoots, so the ball passes mid and its 1.55 scale before coming
                    // back to both at the end of the rise, where the settle takes over.
                    const double e = back.valueForProgress(k);
                    place(a + (m - a) * e, 1.0 + (RISE_SCALE - 1.0) * e, TAU * k);
                    return;
                }
                if (t < RISE_S + SETTLE_S) {
                    const double k = (t - RISE_S) / SETTLE_S;
                    place(m, RISE_SCALE + (SETTLE_SCALE - RISE_SCALE) * k, TAU);
                    return;
                }
                // The flag is shared by pointer because the handler captures by value; it lets the
                // strip open its gap once, on the first tick of the dive.
                if (!*room_made) {
                    *room_made = true;
                    if (row) row->make_room(DIVE_S);
                }
                const double k = std::clamp((t - RISE_S - SETTLE_S) / DIVE_S, 0.0, 1.0);
                const double e = sine.valueForProgress(k);
                QPointF target = m;
                double end_scale = SETTLE_SCALE;
                // The slot is looked up on every tick, so the dive follows a strip that moves. If
                // the strip is gone, the ball loops back to mid at its settled size.
                if (row && layer) {
                    target = from_window(layer, row->slot_global_center(0));
                    // The ball shrinks to the strip's own size: a 60 px ball going to 30 px slots
                    // ends at scale 0.5.
                    end_scale = row->ball_d / std::max(1.0, d0);
                }
                const QPointF control(m.x() + 0.35 * (target.x() - m.x()), std::min(m.y(), target.y()) - DIVE_LIFT);
                const double turn = sine.valueForProgress(std::min(1.0, k / DIVE_TURN_SHARE));
                place(bezier(m, control, target, e), SETTLE_SCALE + (end_scale - SETTLE_SCALE) * e, TAU + TAU * turn);
            });
    QObject::connect(anim, &QVariantAnimation::finished, ball, [ball, row, key, land_sound]() {
        ball->hide();
        ball->deleteLater();
        if (row) {
            row->release(key);
            row->settle_first();
        }
        if (Sfx* sfx = Sfx::instance()) sfx->play(land_sound);
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

// A particle scale of 0.5 gives 7 coins and 0.1 still gives the minimum of 4, while 0 or less
// gives none at all.
int GameFx::coin_count() {
    Fx* fx = Fx::instance();
    const double scale = fx ? fx->particle_scale() : 1.0;
    if (scale <= 0.0) return 0;
    return std::clamp(int(std::lround(MAX_COINS * scale)), MIN_COINS, MAX_COINS);
}

QList<qint64> GameFx::coin_shares(qint64 payout_cents, int k) {
    QList<qint64> out;
    if (k <= 0) return out;
    // Whole cents are divided and the last coin takes the remainder, so the sum is exact: 1000
    // cents over 14 coins is 13 times 71 and one 77. With fewer cents than coins, all but the last
    // carry 0.
    const qint64 share = payout_cents / k;
    for (int i = 0; i < k - 1; ++i) out.append(share);
    out.append(payout_cents - share * (k - 1));
    return out;
}

int GameFx::fly_coins(QWidget* overlay, BalanceChip* balance, QPointF start, qint64 payout_cents,
                      const std::shared_ptr<CoinFlightState>& state) {
    const int k = coin_count();
    // When nothing can fly the chip is released now, as no landing coin would do it later.
    if (k == 0 || payout_cents <= 0 || !on_screen(overlay) || !state) {
        if (balance) balance->release_all();
        return 0;
    }
    const QPointF s = from_window(overlay, start);
    const QList<qint64> shares = coin_shares(payout_cents, k);
    if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("coins"));
    QPointer<BalanceChip> chip(balance);
    QPointer<QWidget> layer(overlay);
    const QEasingCurve ease(QEasingCurve::InSine);
    for (int i = 0; i < k; ++i) {
        const QPointF jitter(rand_uniform(-40, 40), rand_uniform(-30, 20));
        const double side = rand_uniform(-1, 1);
        const double fly_s = rand_uniform(COIN_FLY_MIN_S, COIN_FLY_MAX_S);
        const double wait_s = i * COIN_STAGGER_S;
        auto* coin = new FlyingCoin(overlay, shares[i], state);
        const QPointF from = s + jitter;
        coin->place(from, 1.0, 0.0, 0.0);
        coin->show();
        coin->raise();
        ++coins_flown;
        // The wait is part of each coin's animation, so all coins are created and counted at once
        // and the count cannot reach zero between two launches. The last of 14 starts after 0.715
        // seconds.
        const double total = wait_s + COIN_FADE_S + fly_s;
        auto* anim = new QVariantAnimation(coin);
        anim->setStartValue(0.0);
        anim->setEndValue(total);
        anim->setDuration(int(std::lround(total * 1000.0)));
        const double turn = (side + 0.01 >= 0 ? 1.0 : -1.0) * 2.0 * TAU;
        // The handler keeps its own copy and updates it while the chip exists; if the chip goes,
        // the coin finishes at the last place it knew.
        QPointF last_target = from;
        QObject::connect(anim, &QVariantAnimation::valueChanged, coin, [=](const QVariant& v) mutable {
            const double t = v.toDouble();
            if (t < wait_s) return;
            if (t < wait_s + COIN_FADE_S) {
                coin->place(from, 1.0, 0.0, (t - wait_s) / COIN_FADE_S);
                return;
            }
            const double p = std::clamp((t - wait_s - COIN_FADE_S) / fly_s, 0.0, 1.0);
            if (chip && layer) last_target = from_window(layer, chip->coin_global_center());
            // side bends the path left or right and lifts it: at 1 the control point is 160 px to
            // the right and 150 above the higher end, at 0 it is 90 above with no sideways bend.
            const QPointF control(from.x() + 0.5 * (last_target.x() - from.x()) + 160 * side,
                                  std::min(from.y(), last_target.y()) - 90 - 60 * std::fabs(side));
            const double e = ease.valueForProgress(p);
            coin->place(bezier(from, control, last_target, e), 1.0 - 0.45 * e, e * turn, 1.0);
        });
        QObject::connect(anim, &QVariantAnimation::finished, coin, [coin, chip, state]() { land_coin(coin, chip, state); });
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }
    return k;
}
