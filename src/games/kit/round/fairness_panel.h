#pragma once

#include "core/fairness_check.h"
#include "core/fairness_record.h"
#include "ui/components/modal.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

class QLabel;
class QWidget;

// The "Fairness" dialog of a round: fetches the round's record, shows its
// fixed rows and the game's own, and the verdict of the game's device check.
// It holds nothing once the dialog closes.
class FairnessPanel : public QObject {
    Q_OBJECT
public:
    static constexpr int WIDTH = 760;
    static constexpr int TEXT_SIZE = 20;
    static constexpr int NOTE_SIZE = 17;

    // The screen the dialog opens on and the game's part of it.
    class Host {
    public:
        virtual ~Host() = default;
        virtual QString slug() const = 0;
        virtual QWidget* dialog_parent() = 0;
        virtual FairnessCheck verify_fairness(const FairnessRecord& f) = 0;
        virtual QList<QPair<QString, QString>> fairness_rows(const FairnessRecord& f) = 0;
        // The outcome as the game's screen names it ("kite" reads "Kite").
        virtual QString outcome_name(const QString& code) = 0;
        // The number of a round the screen knows, 0 otherwise.
        virtual qint64 round_number_of(const QString& round_uuid) = 0;
    };

    explicit FairnessPanel(Host& host, QObject* parent = nullptr);

    // The record, or one whose error is the request's message.
    QCoro::Task<FairnessRecord> fetch(QString round_uuid);
    // Opens the dialog for the round; nothing for an empty uuid.
    void show(const QString& round_uuid);
    Modal* dialog() const { return _dialog; }

    using OutcomeName = std::function<QString(const QString& code)>;
    // The five fixed rows and the verdict, as shown; the result by `name`
    // when given.
    static QList<QPair<QString, QString>> base_rows(const FairnessRecord& f, const OutcomeName& name = {});
    // The row naming the round verified; empty when its number is unknown.
    static QList<QPair<QString, QString>> round_row(qint64 round_number);
    enum class Tone { SUCCESS, DANGER, MUTED };
    static QPair<QString, Tone> verdict(const FairnessCheck& check);
    static QString shorten(const QString& text);

private:
    QCoro::Task<> _fill(QPointer<Modal> dialog, QPointer<QLabel> loading, QString round_uuid);

    Host& _host;
    QPointer<Modal> _dialog;
};
