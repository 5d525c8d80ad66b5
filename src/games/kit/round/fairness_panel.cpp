/*
 * Turns a round's fairness record into a dialog of labelled rows with a verdict below them. show
 * opens the dialog at once with a loading label and starts _fill, which awaits fetch and then puts
 * either the error or the rows in that label's place. The static helpers only format text and need
 * no dialog or request; the slug, outcome names, extra rows and device check come from the host.
 */
#include "games/kit/round/fairness_panel.h"

#include "core/api_result.h"
#include "core/j.h"
#include "services/api.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/portrait_screen.h"
#include "ui/ui_kit.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>

FairnessPanel::FairnessPanel(Host& host, QObject* parent) : QObject(parent), _host(host) {}

// A 64-character hash becomes its first 10 and last 8 characters around an ellipsis, 19 in all.
// Text of up to 20 characters comes back whole, so the result is never longer than the input.
QString FairnessPanel::shorten(const QString& text) {
    constexpr int WHOLE_UP_TO = 20, HEAD = 10, TAIL = 8;
    if (text.size() <= WHOLE_UP_TO) return text;
    return text.left(HEAD) + QStringLiteral("\u2026") + text.right(TAIL);
}

QList<QPair<QString, QString>> FairnessPanel::round_row(qint64 round_number) {
    if (round_number <= 0) return {};
    return {{QStringLiteral("Round"), QStringLiteral("#%1").arg(round_number)}};
}

QList<QPair<QString, QString>> FairnessPanel::base_rows(const FairnessRecord& f, const OutcomeName& name) {
    QString mode = f.has_winner_mode ? f.winner_mode : QStringLiteral("pending");
    mode.replace(QLatin1Char('_'), QLatin1Char(' '));
    QStringList words = mode.split(QLatin1Char(' '));
    // Capitalises each word, so "some_mode" ends as "Some Mode". Doubled underscores split into
    // empty words, where w[0] would be out of range.
    for (QString& w : words)
        if (!w.isEmpty()) w[0] = w[0].toUpper();
    mode = words.join(QLatin1Char(' '));

    QString result = QStringLiteral("\u2014");
    if (f.has_winning_outcome) {
        // Both an absent name function and an empty answer from it fall back to the raw outcome
        // code.
        const QString named = name ? name(f.winning_outcome) : QString();
        result = named.isEmpty() ? f.winning_outcome : named;
    }
    const QString reveal = f.has_reveal ? shorten(f.server_seed_reveal) : QStringLiteral("after result");
    return {
        {QStringLiteral("Mode"), mode},
        {QStringLiteral("Result"), result},
        {QStringLiteral("Seed commitment"), shorten(f.server_seed_hash)},
        {QStringLiteral("Revealed seed"), reveal},
        {QStringLiteral("Client seed \u00b7 nonce"), f.client_seed + QStringLiteral(" \u00b7 ") + f.nonce_text},
    };
}

// An available check either matches or fails; an unavailable one gives its reason in a muted tone,
// led by the commitment's success if that part held.
QPair<QString, FairnessPanel::Tone> FairnessPanel::verdict(const FairnessCheck& check) {
    if (check.available && check.matches_server)
        return {QStringLiteral("Verified on this device: seed matches its commitment and re-derives result %1.")
                    .arg(check.derived_outcome),
                Tone::SUCCESS};
    if (check.available)
        return {QStringLiteral("Device check FAILED: derived %1.").arg(check.derived_outcome), Tone::DANGER};
    const QString prefix = check.commitment_ok ? QStringLiteral("Seed matches its commitment. ") : QString();
    return {prefix + check.reason, Tone::MUTED};
}

QCoro::Task<FairnessRecord> FairnessPanel::fetch(QString round_uuid) {
    Api* api = Api::instance();
    if (!api) co_return FairnessRecord::failure(QStringLiteral("Not connected."));
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(round_uuid));
    // The two-value arg replaces both markers in one pass, so a "%2F" inside the encoded uuid is
    // not taken for a marker.
    const QString path = QStringLiteral("/games/%1/rounds/%2/fairness").arg(_host.slug(), encoded);
    const QueryMap no_query;
    const ApiResult reply = co_await api->get_json(path, no_query, true);
    if (!reply.ok) co_return FairnessRecord::failure(reply.message);
    co_return FairnessRecord::parse(reply.dict());
}

void FairnessPanel::show(const QString& round_uuid) {
    if (round_uuid.isEmpty()) return;
    auto* dialog = new Modal(QStringLiteral("Fairness"), WIDTH);
    KitLabel* loading = UiKit::label(QStringLiteral("Loading\u2026"), TEXT_SIZE, UiKit::MUTED);
    loading->setObjectName(QStringLiteral("fairness_loading"));
    dialog->body()->add(loading);
    dialog->open_on(_host.dialog_parent());
    _dialog = dialog;
    // Not awaited: _fill runs to its first suspension here and finishes later, which is why it
    // takes guarded pointers and its own copy of the uuid.
    _fill(dialog, loading, round_uuid);
}

QCoro::Task<> FairnessPanel::_fill(QPointer<Modal> dialog, QPointer<QLabel> loading, QString round_uuid) {
    QPointer<FairnessPanel> self(this);
    const FairnessRecord f = co_await fetch(round_uuid);
    // Only the dialog matters now: a panel closed meanwhile stays closed.
    if (!self || !dialog || dialog->is_closing()) co_return;
    if (loading) {
        loading->hide();
        loading->deleteLater();
    }

    KitBox* body = dialog->body();
    auto add_text = [body](const QString& text, int size, const QColor& color, const char* name) {
        KitLabel* label = UiKit::label(text, size, color);
        label->setWordWrap(true);
        label->setObjectName(QLatin1String(name));
        body->add(label);
        return label;
    };
    if (f.failed()) {
        add_text(f.error, TEXT_SIZE, UiKit::DANGER, "fairness_error");
    } else {
        const FairnessCheck check = _host.verify_fairness(f);
        // The host's check runs outside this class, so both pointers are tested again before the
        // dialog's body is used.
        if (!self || !dialog) co_return;
        // The record's own number wins; if neither source knows it, 0 makes round_row return no
        // row.
        const qint64 number = f.round_number > 0 ? f.round_number : _host.round_number_of(round_uuid);
        QList<QPair<QString, QString>> rows = round_row(number);
        rows += base_rows(f, [this](const QString& code) { return _host.outcome_name(code); });
        rows += _host.fairness_rows(f);
        for (const auto& [label, value] : rows) {
            KitBox* row = PortraitScreen::kv_row(label, value);
            row->setObjectName(QStringLiteral("fairness_row"));
            body->add(row);
        }
        const auto [text, tone] = verdict(check);
        const QColor color = tone == Tone::SUCCESS ? UiKit::SUCCESS : tone == Tone::DANGER ? UiKit::DANGER : UiKit::MUTED;
        add_text(text, TEXT_SIZE, color, "fairness_verdict");
        add_text(f.note, NOTE_SIZE, UiKit::MUTED, "fairness_note");
    }
    dialog->add_close()->setObjectName(QStringLiteral("fairness_close"));
}
