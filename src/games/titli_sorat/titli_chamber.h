#pragma once

#include "games/kit/round/draw_waiters.h"
#include "ui/paint_cache.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

// The Titli Sorat reveal window: an arched gold-framed cabinet that shows the
// last symbol between rounds, "NO MORE BETS" once betting closes, and, when
// the result arrives, a show of symbols changing ever more slowly in board
// order that always ends on the symbol it was given, which then lands with a
// bounce, rays and its names. The show is decoration only.
//
// Every reveal completes exactly once for its caller: Landed when its symbol
// landed (by the end of the show or a skip), Superseded when a later reveal
// replaced it, Cancelled on a cancel, a void or the chamber's removal.
class TitliChamber : public QWidget {
    Q_OBJECT
public:
    enum class State { IDLE, LOCKED, CYCLING, LANDED, VOID };

    static constexpr double NORMAL_S = 2.3;
    static constexpr double INSTANT_S = 0.05;
    static inline const QColor GOLD_LIGHT = QColor(0xfff1c1);

    explicit TitliChamber(QWidget* parent = nullptr);
    ~TitliChamber() override;

    // The show's step lengths for a reveal of seconds: they fill at most 80 %
    // of it, with at least four steps.
    static QList<double> schedule(double seconds);
    // The symbol of each step: walking forward in board order, ending on winner.
    static QList<QString> sequence(const QString& winner, int steps);

    // Plays the show and lands on symbol; Refused at once for a text that is no id.
    QCoro::Task<RollOutcome> reveal(const QString& symbol, double seconds = NORMAL_S);
    void lock();
    void show_last(const QString& symbol);
    void show_void();
    void cancel();
    void skip();

    State state() const { return _state; }
    const QString& shown() const { return _shown; }
    const QString& pending_text() const { return _pending_text; }
    void set_pending_text(const QString& text);
    int step() const { return _step; }
    int steps() const { return int(_steps.size()); }
    int generation() const { return _generation; }

    QRectF frame_rect() const;
    QRectF window_rect() const;
    QRectF symbol_rect() const;
    QRectF caption_rect() const;
    // The symbol square's centre in the window's coordinates.
    QPointF symbol_global_center() const;
    // The caption and sub-caption the current state shows.
    QString caption() const;
    QString sub_caption() const;
    // The sub-caption is shown only where the heavy font has its first glyph.
    bool sub_caption_drawn() const;

    // Where the chamber's sounds go; the sound service by default.
    std::function<void(const QString& key, double pitch)> play_sound;

    int frame_bakes() const { return _frame.renders; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _on_frame(double dt);
    void _land(const QString& symbol);
    void _end_show(RollOutcome outcome);
    void _paint_frame(QPainter& p);
    void _paint_caption(QPainter& p, const QString& text, const QString& sub, const QColor& color);
    void _draw_caption(QPainter& p, const QString& text, const QString& sub, const QColor& color);
    void _paint_rays(QPainter& p, const QPointF& c, double len);
    void _fill_rays(QPainter& p, const QPointF& c, double len, double angle) const;
    bool _animate_landed() const;
    void _play(const QString& key, double pitch);

    State _state = State::IDLE;
    QString _shown;
    QString _pending_text;
    QList<double> _steps;
    QList<QString> _sequence;
    int _step = 0;
    double _step_time = 0.0;
    double _since_land = 0.0;
    double _clock = 0.0;
    int _generation = 0;
    int _frame_generation = 0;
    DrawWaiters _waiters;
    PaintCache _frame;
    PaintCache _caption;
    PaintCache _shade;
    PaintCache _glow;
    // The rays at rest in device pixels, turned as a whole each frame: a
    // fill of twelve thin gradient wedges costs several times one turned copy.
    QImage _ray_star;
    double _ray_len = 0.0;
    double _ray_scale = 0.0;
};
