#pragma once

#include <QObject>
#include <QPointer>

class QScrollArea;

// Keeps everything under a scroll area tap-versus-scroll friendly while its
// rows are rebuilt: one sweep at the end of a frame however many rows came.
class ScrollKeeper : public QObject {
    Q_OBJECT
public:
    explicit ScrollKeeper(QScrollArea* scroll);

    static ScrollKeeper* of(const QScrollArea* scroll);
    int sweeps() const { return _sweeps; }
    bool pending() const { return _pending; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _schedule();
    void _sweep();
    void _watch(QObject* node);

    QPointer<QScrollArea> _scroll;
    bool _pending = false;
    int _sweeps = 0;
};
