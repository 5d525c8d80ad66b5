#pragma once

#include "games/kit/round/history_entry.h"
#include "games/kit/screen/mini_ball.h"

// A ball of the history strip: a mini ball that holds its entry, reports a
// tap on it, and carries its round's bonus tag.
class HistoryBall : public MiniBall {
    Q_OBJECT
public:
    HistoryBall(const HistoryEntry& entry, double diameter, bool newest, QWidget* parent = nullptr);

    const HistoryEntry entry;
    // The bonus tag's text, empty for none.
    QString tag() const { return _tag; }

    // True when the point (widget coordinates) lies on the ball itself.
    bool hits(QPointF pos) const;
    // A primary-button press landed on the ball.
    void tap();

signals:
    void tapped(const HistoryEntry& entry);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _tag;
};
