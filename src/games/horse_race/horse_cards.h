#pragma once

#include <QColor>
#include <QImage>
#include <QMap>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "ui/paint_cache.h"

#include <array>

class GoldTitle;
class HorseCard;
class GroupButton;
class LightSweep;
class QAbstractButton;
class QGridLayout;
class KitLabel;
class QPainter;
class StakeBadge;
class TimerRing;
class WinBurst;

// The Horse Race betting board: a floodlit grandstand panel with the race
// header (title, headline, sub-line, clock and ring), twelve horse cards and
// four group buttons on a strip of turf. A tap emits the spot id; the screen
// stages the chips and tells the board every change through apply,
// set_countdown and show_state. It knows nothing of rounds or bets.
class HorseCards : public QWidget {
    Q_OBJECT
public:
    using Palette = std::array<QColor, 3>;  // light, middle, dark

    static constexpr int HEADER_H = 54;
    static inline const QColor LED = QColor(0xffb627);
    static inline const Palette GOLD_PAL{QColor(0xfff3c4), QColor(0xf0b43a), QColor(0x7a4e0e)};
    static inline const Palette SILVER_PAL{QColor(0xf1f4fb), QColor(0x9aa6bf), QColor(0x454e68)};
    static inline const Palette DIM_PAL{QColor(0x6b7088), QColor(0x3a3f55), QColor(0x1c1f2c)};
    static inline const Palette BRONZE_PAL{QColor(0xffe7a3), QColor(0xc08a2a), QColor(0x5e3c0a)};
    static inline const QString LAST_CALL = QStringLiteral("LAST CALL!");

    explicit HorseCards(QWidget* parent = nullptr);
    ~HorseCards() override;

    bool low_graphics() const { return _low_graphics; }
    // Switches the cards' thumbnail tier and redraws.
    void set_low_graphics(bool on);
    bool portrait() const { return height() > width(); }

    // Spot id -> its button, stake badge and winner marking.
    QMap<QString, QAbstractButton*> buttons;
    QMap<QString, StakeBadge*> badges;
    QMap<QString, WinBurst*> rings;

    void apply(const QStringList& names, const QMap<QString, QString>& mult, const QString& title, const QString& sub,
               const QString& headline = QString());
    void set_countdown(double fraction, int seconds, bool urgent, const QString& caption);
    // staked: spot -> cents shown on its badge; winner 0 for none; selected is
    // the last spot tapped (a group lights its horses' cards).
    void show_state(const QMap<QString, qint64>& staked, bool open, int winner, const QString& selected);
    // The cards drop their thumbnails.
    void release();

    HorseCard* card(int n) const;
    GroupButton* group(const QString& id) const;
    KitLabel* title_label() const { return _title; }
    GoldTitle* headline() const { return _headline; }
    KitLabel* sub_label() const { return _sub; }
    KitLabel* clock_label() const { return _clock; }
    TimerRing* ring() const { return _ring; }
    LightSweep* sweep() const { return _sweep; }
    int card_columns() const { return _card_columns; }
    int group_columns() const { return _group_columns; }

    // "11.00×", or "—" when the key is absent.
    static QString pay_text(const QMap<QString, QString>& mult, const QString& key);
    // ".00×" shortened to "×".
    static QString short_pay(const QString& text);

    // --- drawing, shared by the board's widgets ---
    // Outline from the top-right corner clockwise, seg steps per corner; the
    // radius is held between 1 and half the shorter side less 0.75.
    static QPolygonF rounded(const QRectF& rect, double radius, int seg = 6);
    static QPolygonF ellipse(QPointF center, double rx, double ry, int seg = 18);
    // The polygon shaded from top to bottom by each point's height.
    static void fill_v(QPainter& p, const QPolygonF& poly, const QColor& top, const QColor& bottom);
    static QColor metal(QPointF at, const QRectF& rect, const Palette& palette);
    // The bevelled band between two outlines of equal point count.
    static void frame(QPainter& p, const QPolygonF& outer, const QPolygonF& inner, const QRectF& rect,
                      const Palette& palette);
    // From colour at the inner outline to clear at the outer one.
    static void glow_band(QPainter& p, const QPolygonF& inner, const QPolygonF& outer, const QColor& color);
    static void led(QPainter& p, const QRectF& tag, const QString& text, int size, bool off);
    // A shared radial vignette (clear to 60% black at the rim).
    static const QImage& vignette();

    // Lets go of the background and faces kept for a board opened again.
    static void drop_kept_pictures();

    // Diagnostic counters.
    int background_paints = 0;
    int countdown_pops = 0;

signals:
    void spot_pressed(const QString& spot);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void _build();
    void _relayout_grids();
    void _resync_effects();
    void _paint_background(QPainter& p, bool simple);

    bool _low_graphics = false;
    int _card_columns = 6;
    int _group_columns = 4;
    // The stand, the turf and the title box change only with the layout;
    // kept for the process, so a board opened again copies it.
    PaintCache& _background;
    QList<HorseCard*> _cards;
    QList<GroupButton*> _groups;
    QGridLayout* _card_grid = nullptr;
    QGridLayout* _group_grid = nullptr;
    QWidget* _group_row = nullptr;
    KitLabel* _title = nullptr;
    GoldTitle* _headline = nullptr;
    KitLabel* _sub = nullptr;
    KitLabel* _clock = nullptr;
    TimerRing* _ring = nullptr;
    LightSweep* _sweep = nullptr;
    int _last_seconds = -2;
    bool _urgent = false;
};
