#pragma once

#include "ui/screen_base.h"

#include <QHash>
#include <QList>
#include <QString>

class HorseRacePreviewButton;
class HorseRaceView;
class KitCheckBox;
class KitLabel;
class QPushButton;

// A developer screen, reached by no route or menu, for watching the race view
// without a server: mock races one after another above a betting panel that
// only shows what a spot covers. Nothing is ever sent.
class HorseRacePreview : public ScreenBase {
    Q_OBJECT
public:
    static constexpr double PANEL_H = 112.0;
    // Seconds between the end of one mock race and the start of the next.
    static constexpr double NEXT_DELAY = 1.0;
    static inline const QColor BACKGROUND = QColor(0x070a1b);
    static inline const QColor PANEL = QColor(0x0d1333);
    static inline const QString PICK_HINT = QStringLiteral("Tap a horse or a group to see what it covers.");
    static inline const QString CONFIRM_TIP = QStringLiteral("Betting is not connected in the preview.");

    explicit HorseRacePreview(QWidget* parent = nullptr);
    ~HorseRacePreview() override;

    HorseRaceView* view() const { return _view; }
    int round_number() const { return _round_number; }
    bool auto_loop = true;
    const QString& selected() const { return _selected; }
    // The panel's buttons by spot: the 12 horses, then the four groups.
    HorseRacePreviewButton* button(const QString& spot) const { return _buttons.value(spot); }
    QString status_text() const;
    QString pick_text() const;
    QPushButton* confirm_button() const { return _confirm; }
    QPushButton* new_race_button() const { return _new_race; }
    QPushButton* replay_button() const { return _replay; }
    KitCheckBox* low_graphics_toggle() const { return _low; }

    void new_race();
    void replay();
    void select(const QString& spot);
    static QString status_for(const QString& phase);
    static QString pick_for(const QString& spot);

    void on_back() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* _build_panel();
    void _start(int number);
    void _on_finished();

    HorseRaceView* _view = nullptr;
    QWidget* _panel = nullptr;
    KitLabel* _status = nullptr;
    KitLabel* _pick = nullptr;
    QPushButton* _confirm = nullptr;
    QPushButton* _new_race = nullptr;
    QPushButton* _replay = nullptr;
    KitCheckBox* _low = nullptr;
    QHash<QString, HorseRacePreviewButton*> _buttons;
    QString _selected;
    int _round_number = 1;
    // Which start a pending next race belongs to; a newer start drops it.
    int _starts = 0;
    bool _shown_once = false;
};
