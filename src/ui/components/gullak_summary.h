#pragma once

#include "ui/paint_cache.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QList>
#include <QPainterPath>
#include <QPair>
#include <QString>

// The lobby's card that sums up the gullak pots of every game enabled for
// the player: how many fill, their total pool, the fullest, and whether one
// is ready to burst. It fetches nothing; the lobby hands it the statuses.
class GullakSummary : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int HEIGHT = 190;
    static constexpr double HOT_PERCENT = 90.0;
    static constexpr double PULSE_RATE = 5.0;
    static inline const QString TITLE = QStringLiteral("GULLAK JACKPOTS");
    static inline const QString LOADING = QStringLiteral("Loading…");
    static inline const QString NONE_FILLING = QStringLiteral("No gullak is filling right now");
    static inline const QString READY = QStringLiteral("READY TO BURST");
    static inline const QString VIEW_ALL = QStringLiteral("View all  ›");

    struct Summary {
        int active = 0;
        double best_percent = 0.0;
        QString best_slug;
        qint64 total_cents = 0;
        bool hot = false;
    };

    explicit GullakSummary(QWidget* parent = nullptr);

    // Slug -> the server's gullak status, in the order each slug was first set.
    QList<QPair<QString, QJsonObject>> statuses;

    void set_status(const QString& slug, const QJsonObject& status);
    Summary summary() const;
    // The text lines the card shows now, top to bottom.
    QStringList lines() const;
    double pulse() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What a hot card's pulse changes: the glow behind the piggy bank and the
    // "ready" line; the rest is kept under and over the glow.
    bool _hot() const;
    QRectF _glow_rect() const;
    QRectF _ready_rect() const;
    QPainterPath _frame() const;
    void _paint_under(QPainter& p) const;
    void _paint_over(QPainter& p, const Summary& s, const QStringList& text) const;

    double _time = 0.0;
    // Whether a pot is hot, worked out for these statuses.
    mutable QList<QPair<QString, QJsonObject>> _hot_of;
    mutable bool _hot_now = false;
    PaintCache _under;
    PaintCache _over;
};
