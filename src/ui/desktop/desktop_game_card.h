#pragma once

#include <QPushButton>
#include <QVariantMap>

class GullakBar;
class KitLabel;
class KitPanel;

// The desktop lobby's tile for one game: a drawn thumbnail with the game's
// art and a LIVE pill, the name and tagline, the gullak fill and PLAY (or
// the state badge). The whole face takes the press; a playable card raises
// opened(slug), the others say why they cannot be opened.
class DesktopGameCard : public QPushButton {
    Q_OBJECT
public:
    class Thumb;

    static constexpr double THUMB_RATIO = 0.62;
    static constexpr int MIN_W = 210;
    static constexpr int MIN_H = 250;
    static constexpr int RADIUS = 14;
    // The face stands this far inside the button, room for its glow and focus ring.
    static constexpr int ROOM = 4;
    static constexpr double LIFT = 1.025;
    static inline const QString NOT_ENABLED =
        QStringLiteral("This game is not enabled for your account. Ask your operator.");

    explicit DesktopGameCard(const QVariantMap& lobby_row, QWidget* parent = nullptr);

    QVariantMap row;
    QString slug() const;
    bool playable() const;

    // Empty hides the pill; otherwise it reads "LIVE · " and the text.
    void set_live(const QString& text);
    void set_gullak(bool enabled, double percent, bool hot);

    Thumb* thumb() const { return _thumb; }
    QWidget* art() const { return _art; }
    KitPanel* live_pill() const { return _live_pill; }
    KitLabel* live_label() const { return _live_label; }
    QWidget* gullak_row() const { return _gullak_row; }
    GullakBar* gullak_bar() const { return _gullak_bar; }
    KitLabel* gullak_label() const { return _gullak_label; }
    // The PLAY button of a playable card, else the state badge.
    QWidget* state() const { return _state; }

    QSize sizeHint() const override;

signals:
    void opened(const QString& slug);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void _build();
    void _on_press();

    Thumb* _thumb = nullptr;
    QWidget* _art = nullptr;
    KitPanel* _live_pill = nullptr;
    KitLabel* _live_label = nullptr;
    QWidget* _gullak_row = nullptr;
    QWidget* _gullak_filler = nullptr;
    GullakBar* _gullak_bar = nullptr;
    KitLabel* _gullak_label = nullptr;
    QWidget* _state = nullptr;
    bool _keyboard_focus = false;
};
