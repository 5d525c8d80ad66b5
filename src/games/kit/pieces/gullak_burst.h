#pragma once

#include "engine/seeded_rng.h"

#include <QEasingCurve>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

#include <qcoro/qcorotask.h>

// The full-screen show of a gullak burst: a piggy bank drops in, cracks,
// shatters into pieces and coins while the amount counts up. With a share of
// the player's own it hands the share over (coins_released) at a fixed
// moment. Bursts asked for while one plays are queued and play in order.
// It fills its parent, ignores input and is idle and hidden between bursts.
class GullakBurst : public QWidget {
    Q_OBJECT
public:
    static constexpr double DROP_S = 0.55;
    static constexpr double BUILD_S = 1.1;
    static constexpr double HOLD_S = 2.5;
    static constexpr double FADE_S = 0.4;
    static constexpr double GRAVITY = 1500.0;
    static constexpr double RELEASE_AT_S = 2.95;
    static constexpr double END_AT_S = 4.15;
    static constexpr double REDUCED_HOLD_S = 2.2;
    static constexpr int PIGGY_W = 256;
    static constexpr int PIGGY_H = 200;

    struct Crack {
        double starts_at;
        QList<QPointF> points;
    };
    static const std::array<Crack, 7>& CRACKS();

    struct Shard {
        QPolygonF poly;  // image units
        QPointF pivot;
        QPointF pos, vel;
        double rot = 0, spin = 0, life = 1;
    };
    struct Crumb {
        QPolygonF tri;  // px, about its centre
        QPointF pos, vel;
        double rot = 0, spin = 0, life = 1;
    };
    struct Coin {
        QPointF pos, vel;
        double flip = 0, flip_rate = 0, size = 0, life = 1, delay = 0;
        int bounces = 0;
    };

    explicit GullakBurst(QWidget* parent = nullptr);
    ~GullakBurst() override;

    // amount > 0: the player's own share; 0: the pool that burst.
    void play(qint64 amount_cents, const QJsonObject& info = {});

    bool playing() const { return _playing; }
    int queued() const { return int(_queue.size()); }
    quint64 generation() const { return _gen; }
    QString phase() const { return _phase; }
    double crack = 0, split = 0, drop = 0, shake = 0, flash = 0, rays = 0, dim = 0;
    double t = 0;
    const std::vector<Shard>& shards() const { return _shards; }
    const std::vector<Crumb>& crumbs() const { return _crumbs; }
    const std::vector<Coin>& coins() const { return _coins; }
    QString title_text() const { return _title; }
    QString amount_text() const { return _amount; }
    QString sub_text() const { return _sub; }
    double opacity() const { return _opacity; }

    // Layout for the current size.
    QPointF pig_center() const { return _c; }
    QSizeF pig_size() const { return QSizeF(_pw, _ph); }

    // The sub line of a burst.
    static QString sub_line(bool own, const QJsonObject& info);
    static QString amount_line(bool own, qint64 cents);

    // One step of the pieces (public so a benchmark can drive a frame).
    void step(double dt);

    // Diagnostic counters.
    int bursts_played = 0;
    int coins_released_count = 0;

signals:
    void coins_released(QPointF at_global, qint64 cents);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tween {
        double* value;
        double from, to, start, seconds;
        QEasingCurve curve;
    };
    struct Pending {
        qint64 amount;
        QJsonObject info;
    };

    void _start(qint64 amount, const QJsonObject& info);
    QCoro::Task<> _timeline(quint64 gen, qint64 amount, QJsonObject info);
    QCoro::Task<> _end(quint64 gen);
    void _make_pieces();
    void _tween(double* value, double to, double seconds, QEasingCurve::Type curve, double delay = 0.0);
    void _on_frame(double dt);
    void _layout();
    void _release(qint64 amount);
    void _paint_pig(QPainter& p, const QImage& pig) const;
    void _paint_pieces(QPainter& p, const QImage& pig, const QImage& coin) const;
    void _paint_texts(QPainter& p) const;
    // A text block rendered once into an image, again only when it changes.
    // The text painted once into slot's picture at k device pixels per
    // layout pixel; painted again for every paint while kept pictures are off.
    const QImage& _text_image(int slot, const QRectF& rect, const QFont& font, const QString& text, const QColor& fill,
                              const QColor& outline, double outline_px, bool wrap, double k) const;

    bool _playing = false;
    quint64 _gen = 0;
    QList<Pending> _queue;
    SeededRng _rng;
    QString _phase;
    std::vector<Shard> _shards;
    std::vector<Crumb> _crumbs;
    std::vector<Coin> _coins;
    std::vector<Tween> _tweens;
    QMetaObject::Connection _frame;
    double _opacity = 1.0;
    double _title_alpha = 0, _title_scale = 1, _sub_alpha = 0;
    QString _title, _amount, _sub;
    QPointF _c;
    double _pw = 0, _ph = 0, _floor = 0, _s = 1;
    int _ts = 30;
    struct TextImage {
        QString key;
        QImage image;
    };
    mutable std::array<TextImage, 3> _text_images;
};
