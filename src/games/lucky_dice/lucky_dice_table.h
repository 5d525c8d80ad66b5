#pragma once

#include <QList>
#include <QMap>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "games/lucky_dice/lucky_camera_fit.h"
#include "games/lucky_dice/lucky_dice_roll.h"
#include "games/lucky_dice/lucky_stage.h"
#include "games/lucky_dice/lucky_table_geometry.h"
#include "games/lucky_dice/lucky_table_print.h"

class TableLayer;
class Texture;

// The Lucky 3 Dice play area: a casino table in perspective, its picture
// rendered by the 3D stage (felt, rails, the glass jar with the dice, the
// two leaning boards) with a 2D overlay of chips and marks on top. It fits
// the camera to its size, projects the 20 bet spots onto the picture for
// painting and hit tests, bakes the felt print and the boards for the
// stage, and turns taps into spot ids. It decides nothing about money or
// outcomes; the screen sets the stake maps and marks and calls refresh().
class LuckyDiceTable : public QWidget {
    Q_OBJECT
public:
    using G = LuckyTableGeometry;
    using State = LuckyDiceRoll::State;
    using Stakes = QMap<QString, qint64>;

    // The shared geometry, under the table's name.
    static constexpr QSizeF TABLE_SIZE = G::TABLE_SIZE;
    static constexpr QRectF FELT_D = G::FELT_D;
    static constexpr QRectF EVEN_ROW = G::EVEN_ROW;
    static constexpr QRectF TOTAL_ROW = G::TOTAL_ROW;
    static constexpr QRectF LOGO = G::LOGO;
    static constexpr QRectF PLAQUE = G::PLAQUE;
    static constexpr QPointF ARENA_C = G::ARENA_C;
    static constexpr double PPU = G::PPU;
    static constexpr double FELT_Y = G::FELT_Y;
    static constexpr Vec3 DOME_C = G::DOME_C;
    static constexpr double BASE_R = G::BASE_R;
    static constexpr double BASE_T = G::BASE_T;
    static constexpr double DOME_R = G::DOME_R;
    static constexpr double DOME_H = G::DOME_H;
    static constexpr double LID_H = G::LID_H;
    static constexpr auto REST = G::REST;
    static Vec3 d2w(const QPointF& d, double y = FELT_Y) { return G::d2w(d, y); }
    static QRectF felt_world_rect() { return G::felt_world_rect(); }
    static Xform board_transform(int i) { return G::board_transform(i); }

    static constexpr int MIN_SIDE = 8;  // px; below it nothing is fitted, laid out or painted
    static constexpr double FLASH_FADE = 2.5;  // levels per second
    static constexpr double MAX_PX = 2.0;
    static constexpr double LOW_MAX_PX = 1.25;
    static constexpr int ENVELOPE_DIRECTIONS = 16;
    static constexpr int ARENA_DIRECTIONS = 12;
    static constexpr int PLATFORM_POINTS = 48;
    static constexpr double PLATFORM_OCCLUDER_R = 1.34;  // of BASE_R
    static constexpr double BOARD_FOOT_NEAR = 0.4;
    static constexpr double GLOW_GROW = 0.35;  // of the spot's shorter side
    static constexpr double CEILING_GAP = 3;   // px below an occluder's front edge
    static constexpr int EDGE_SAMPLES = 9;
    static constexpr int CHIP_SEED_MOD = 97;

    // The stage is the table's for its whole life.
    explicit LuckyDiceTable(std::unique_ptr<LuckyStage> stage, QWidget* parent = nullptr);
    ~LuckyDiceTable() override;

    // Written by the screen; refresh() shows them.
    Stakes staged;
    Stakes placed;
    Stakes settling;
    // The spots the dice on show won; the screen sets them at a landing.
    QStringList winning;

    bool locked() const { return _locked; }
    // Betting closed or open; closing clears the hover mark.
    void set_locked(bool on);
    const QString& pending_text() const { return _pending_text; }
    void set_pending_text(const QString& text);
    // The round's pays by LuckyDiceRules::multiplier_key; a change in
    // content prints the felt again.
    const QMap<QString, QString>& multipliers() const { return _multipliers; }
    void set_multipliers(const QMap<QString, QString>& m);

    // The dice, as the roll moves them.
    LuckyDiceRoll* dice() const { return _roll; }
    State state() const { return _roll->state(); }
    const QList<int>& faces() const { return _roll->faces(); }
    // The screen's calls on the dice (LuckyDiceRoll tells how they move);
    // covering and a new roll also put out the lit spots.
    void show_resting(const QList<int>& dice) { _roll->show_resting(dice); }
    void cover_and_shake();
    QCoro::Task<RollOutcome> roll(QList<int> dice, double seconds = LuckyDiceRoll::NORMAL_ROLL_S);
    void skip() { _roll->skip(); }
    void cancel() { _roll->cancel(); }
    QList<int> dice_faces() const { return _roll->dice_faces(); }

    // Repaints the overlay; renders the result board again when its content changed.
    void refresh();
    // Prints the felt and the logo board again.
    void rebake();
    void flash(const QString& spot);

    // Hit testing and points, in the table's local pixels.
    QString spot_at(const QPointF& p) const;
    // Top-left, top-right, bottom-right, bottom-left; empty for no spot.
    QPolygonF spot_quad(const QString& spot) const;
    QRectF spot_rect(const QString& spot) const;
    // The cell's rounded outline in perspective; empty for no spot.
    QPolygonF spot_outline(const QString& spot) const;
    QPointF chip_anchor(const QString& spot) const;
    double chip_width(const QString& spot) const;
    QPointF spot_global_center(const QString& spot) const;
    QPointF dice_global_center() const;
    QPointF world_to_local(const Vec3& p) const;
    // A design point on the felt plane.
    QPointF to_screen(const QPointF& d) const;
    // The jar with its platform.
    QRectF arena_rect() const;
    static QRectF spot_design_rect(const QString& spot);

    // The camera, fitted for the current size first when needed.
    const LuckyCameraFit::Camera& camera() const;
    // The points the fit keeps in view: the rails' outline, and the jar, lid and boards.
    static QList<Vec3> table_points();
    static const QList<Vec3>& envelope_points();

    // What the overlay paints with, readable for checks.
    QRectF glow_rect(const QString& spot) const;
    const QList<QPolygonF>& occluders() const;
    QString hover() const { return _hover; }
    double flash_level(const QString& spot) const { return _flash.value(spot, 0.0); }
    double clock() const { return _t; }
    double px() const { return _px; }
    LuckyStage* stage() const { return _stage.get(); }
    LuckyTablePrint::Board board() const;
    // Bakes of the felt and renders of the result board so far.
    int bake_generation() const { return _bake_generation; }
    // Felts printed by the tables of this process (a print an earlier
    // table made is shown again, not printed), and those kept.
    static int felt_prints();
    static int kept_felts();
    int board_renders() const { return _board_renders; }
    int overlay_paints() const;
    int chip_seed(const QString& spot) const;

signals:
    void spot_pressed(const QString& spot);
    // The dice came to rest after a roll.
    void landed(const QList<int>& dice);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Shapes {
        QPolygonF quad;
        QPolygonF outline;
        QRectF rect;
    };

    void _ensure_cam() const;
    const Shapes& _shapes(const QString& spot) const;
    double _ceiling(const QRectF& span) const;
    void _layout();
    void _on_quality();
    void _step(double d);
    void _paint_overlay(QPainter& p) const;
    void _set_hover(const QString& spot);

    std::unique_ptr<LuckyStage> _stage;
    LuckyDiceRoll* _roll = nullptr;
    TableLayer* _picture = nullptr;
    TableLayer* _overlay = nullptr;

    bool _locked = false;
    QString _pending_text;
    QMap<QString, QString> _multipliers;
    QString _hover;
    QMap<QString, double> _flash;
    bool _repaint_after_flash = false;
    double _t = 0;
    double _px = 1;

    // The fitted camera and what was projected through it.
    mutable LuckyCameraFit::Camera _cam = LuckyCameraFit::default_camera();
    mutable QSize _fitted;
    mutable QMap<QString, Shapes> _shape_cache;
    mutable QList<QPolygonF> _occluders;
    mutable bool _occluders_made = false;

    std::shared_ptr<Texture> _felt;
    std::array<std::shared_ptr<Texture>, 2> _boards;
    QString _board_signature;
    int _bake_generation = 0;
    int _board_renders = 0;
    bool _built = false;
};
