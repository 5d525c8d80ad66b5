#pragma once

#include "ui/components/gullak_bar.h"

#include <QAbstractButton>
#include <QVariantMap>

class KitLabel;
class KitPanel;

// The lobby's tile for one game: its drawn picture, name, tagline and state
// badge, a LIVE pill with the round's status text, and the game's gullak
// fill. A tap opens the game or says why it cannot be opened.
class GameCard : public QAbstractButton {
    Q_OBJECT
public:
    class Art;
    class LiveDot;

    static constexpr int MIN_HEIGHT = 300;
    static constexpr double PRESS_SCALE = 0.97;
    static constexpr double PRESS_SECONDS = 0.15;
    static inline const QString PREVIEW_WARNING = QStringLiteral("Preview build — betting is disabled.");
    static inline const QString NOT_ENABLED =
        QStringLiteral("This game is not enabled for your account. Ask your operator.");

    explicit GameCard(const QVariantMap& lobby_row, QWidget* parent = nullptr);

    QVariantMap row;

    QString slug() const;
    void set_live(const QString& text);
    void set_gullak(bool enabled, double percent, bool hot);
    // The tap rules, as a release that was not a drag runs them.
    void tap();

    Art* art() const { return _art; }
    KitPanel* live_pill() const { return _live_pill; }
    KitLabel* live_label() const { return _live_label; }
    QWidget* gullak_row() const { return _gullak_row; }
    GullakBar* gullak_bar() const { return _gullak_bar; }
    KitLabel* gullak_label() const { return _gullak_label; }
    KitPanel* badge() const { return _badge; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _build();
    void _place();
    bool _playable() const;

    Art* _art = nullptr;
    QWidget* _column = nullptr;
    KitPanel* _live_pill = nullptr;
    KitLabel* _live_label = nullptr;
    QWidget* _gullak_row = nullptr;
    GullakBar* _gullak_bar = nullptr;
    KitLabel* _gullak_label = nullptr;
    KitPanel* _badge = nullptr;
};
