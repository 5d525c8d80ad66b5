#pragma once

#include "games/kit/round/history_entry.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class HistoryBall;
class QVariantAnimation;

// The strip of a game's last ten results, newest on the left. It holds a new
// result back while the game's reveal plays, makes room for the flying token
// and lets it settle into the first slot. Balls are rebuilt only when the
// list of shown keys changes, so sync() may run after every results fetch.
class ResultHistoryRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int SLOTS = 10;
    static constexpr double DEFAULT_RESERVE = 6.0;
    static constexpr double POP_PEAK = 1.25;
    static constexpr double POP_SECONDS = 0.3;
    static constexpr double FLASH_SIZE = 2.4;  // × ball_d
    static constexpr double FLASH_SECONDS = 0.5;

    explicit ResultHistoryRow(QWidget* parent = nullptr);
    ~ResultHistoryRow() override;

    // Configuration, set before the row is shown.
    double ball_d = 40.0;
    double gap = 8.0;
    int min_number = 1;
    int max_number = 10;
    QString palette = QStringLiteral("kadam");
    QHash<QString, int> code_map;
    std::function<int(const QJsonObject&)> number_fn;

    QList<HistoryEntry> entries;

    static QString key_of(const QJsonObject& row);
    static HistoryEntry entry_of(const QJsonObject& row, const QHash<QString, int>& codes = {});

    void sync(const QJsonArray& rows);
    bool has_key(const QString& key) const;
    bool is_reserved(const QString& key) const { return _reserved.contains(key); }
    void reserve(const QString& key, double timeout = DEFAULT_RESERVE);
    void release(const QString& key);
    void make_room(double seconds);
    // Slot i's centre in the window's coordinates.
    QPointF slot_global_center(int i) const;
    void settle_first();
    QList<int> numbers() const;

    // The extra room around the slots in which glows and pops are drawn.
    int margin() const;
    // Slot i's top-left corner in the row's coordinates.
    QPointF slot_pos(int i) const;
    const QList<HistoryBall*>& balls() const { return _balls; }
    bool shifting() const;

    // Diagnostic counters.
    int rebuilds = 0;
    int flashes = 0;

signals:
    void entry_tapped(const HistoryEntry& entry);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    static QString _code_of(const QJsonObject& row);
    void _rebuild();
    void _place_balls();
    void _stop_shift();

    QJsonArray _last_rows;
    QSet<QString> _reserved;
    // Bumped on every reservation of a key, so an old time-out can't end a newer one.
    QHash<QString, quint64> _reserve_gen;
    quint64 _next_gen = 1;
    QList<HistoryBall*> _balls;
    QPointer<QVariantAnimation> _shift;
    bool _entered = false;
};
