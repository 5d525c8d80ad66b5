#pragma once

#include "core/bonus_info.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class KitLabel;
class MiniBall;
class QVariantAnimation;

// The result banner of a game screen: while the game animates its draw it
// tells the round and a verb, then shows the result with a medal in the
// game's style, the round's pool bonus and the player's settlement, or a void
// notice; it hides itself and says when it has gone. It covers the screen and
// never takes input. A generation counter ties every delayed step to the
// state it was scheduled in.
class ResultReveal : public QWidget {
    Q_OBJECT
public:
    struct PaletteTexts {
        std::function<QString(int)> outcome;
        QString title = QStringLiteral("REVEALING");
        QString sub;
        QString result_sub;
    };

    static constexpr int NORMAL_HOPS = 10;
    static constexpr int SHORT_HOPS = 7;
    static constexpr int BONUS_ROUNDS = 12;
    static constexpr int MEDAL = 84;
    static constexpr int PANEL_TOP = 78;
    static constexpr int PANEL_MIN_W = 520;
    static constexpr double FADE_IN_S = 0.15;
    static constexpr double FADE_OUT_S = 0.2;
    static constexpr double HOP_WAIT_S = 0.05;
    static constexpr double HOP_HURRY_S = 0.02;
    static constexpr double HOP_GROWTH = 1.12;
    static constexpr double HIDE_RESULT_S = 2.6;
    static constexpr double HIDE_BONUS_S = 3.4;
    static constexpr double HIDE_WAITING_S = 12.0;
    static constexpr double HIDE_WIN_S = 3.6;
    static constexpr double HIDE_LOSS_S = 3.0;
    static constexpr double HIDE_VOID_S = 3.0;
    static constexpr double COUNT_UP_S = 0.8;

    static inline const QString CHECKING = QStringLiteral("Checking your bets…");
    // The medal's label while a reveal hops, before the result.
    static inline const QString UNDRAWN = QStringLiteral("?");
    static inline const QChar MINUS = QChar(0x2212);

    // Texts of palettes registered by games; consulted before the games'
    // modules and the built-in ones.
    static QHash<QString, PaletteTexts> custom_palettes;
    // The registered texts of palette, from custom_palettes or a game's module.
    static std::optional<PaletteTexts> registered_texts(const QString& palette);

    explicit ResultReveal(QWidget* parent = nullptr);
    ~ResultReveal() override;

    QString palette = QStringLiteral("kadam");
    bool quiet_begin = false;
    int revealed_number = 0;
    QMap<qint64, BonusInfo> bonus_by_round;

    Q_INVOKABLE void set_bonus(qint64 round_number, BonusInfo info);
    void begin(qint64 round_number, bool has_bets);
    void present(qint64 round_number, int winning, bool has_bets);
    void reveal(qint64 round_number, int winning, bool has_bets, bool short_reveal = false);
    void shorten() { _hurry = true; }
    void show_settlement(qint64 stake_cents, qint64 payout_cents);
    void show_void();
    bool is_rolling() const { return _rolling; }
    void dismiss(bool force = false);

    // The numbers a reveal flashes before it presents winning.
    static QList<int> hop_numbers(int winning, int hops);
    // The palette's texts (the built-in ones, a registered one, or the
    // "kadam" texts for an unknown name).
    PaletteTexts texts() const;
    QString ball_label_for(int n) const;

    // What the banner shows.
    QString title_text() const;
    QString bonus_text() const;
    bool bonus_visible() const;
    QString outcome_text() const;
    QColor outcome_color() const;
    QString sub_text() const;
    QString ball_label_text() const;
    bool ball_box_visible() const;
    double opacity() const { return _opacity; }
    quint64 generation() const { return _gen; }
    bool has_queued_settlement() const { return _queued.has_value(); }
    MiniBall* medal() const { return _medal; }
    QWidget* panel() const { return _panel; }

    // Diagnostic counters.
    int hops_shown = 0;
    int presents = 0;

signals:
    void cycle(int number, bool final);
    void settlement_shown(qint64 stake_cents, qint64 payout_cents);
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Settlement {
        qint64 stake, payout;
    };

    void _build();
    void _place();
    void _place_later();
    void _set_opacity(double v);
    void _fade_to(double target, double seconds, std::function<void()> done = {});
    void _auto_hide(double seconds);
    void _style_medal(int n);
    void _show_ball_box(bool on);
    void _present_result(qint64 round_number, int winning, bool has_bets);
    void _show_settlement_now(qint64 stake, qint64 payout);
    QCoro::Task<> _run_hops(quint64 gen, qint64 round_number, int winning, bool has_bets, int hops);

    bool _rolling = false;
    bool _hurry = false;
    quint64 _gen = 0;
    std::optional<Settlement> _queued;
    double _opacity = 1.0;
    QPointer<QVariantAnimation> _fade;

    QWidget* _frame = nullptr;
    QWidget* _panel = nullptr;
    QWidget* _ball_slot = nullptr;
    QWidget* _medal_box = nullptr;
    MiniBall* _medal = nullptr;
    KitLabel* _ball_label = nullptr;
    KitLabel* _title = nullptr;
    KitLabel* _bonus = nullptr;
    KitLabel* _outcome = nullptr;
    KitLabel* _sub = nullptr;
};
