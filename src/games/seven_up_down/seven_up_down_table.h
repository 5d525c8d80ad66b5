#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "games/kit/pieces/rounded_rect_points.h"
#include "games/seven_up_down/sud_cup_roll.h"
#include "games/seven_up_down/sud_stage.h"

class TableLayer;
class Texture;

// The play area of the 7 Up 7 Down screen: the whole table in 3D, drawn by
// its stage, with the felt and the result plaque painted here as pictures the
// stage lays on the table, and highlights and stake tags painted over the
// rendered image. Everything is laid out in a fixed design space of 1600 x 760
// units and reaches the screen only through one projection (the stage's
// camera, or a flat scale while a picture is painted), which the painting,
// the overlays and the hit tests share. The cup and the dice move in the
// roll (SudCupRoll); the table hands their poses to the stage. It decides
// nothing about money or outcomes.
class SevenUpDownTable : public QWidget {
    Q_OBJECT
public:
    using State = SudCupRoll::State;
    using Stakes = QMap<QString, qint64>;
    using Cup = SudCupRoll::Cup;

    static constexpr QSizeF TABLE_SIZE = SudStage::TABLE_SIZE;
    static constexpr QRectF ARENA{468, 64, 664, 336};
    static constexpr QRectF PLAQUE = SudStage::PLAQUE;
    static constexpr QRectF LOGO{76, 84, 352, 290};
    // In walking order: down, seven, up.
    static inline const std::array<std::pair<QString, QRectF>, 3> ZONES{{
        {QStringLiteral("down"), QRectF(70, 440, 472, 262)},
        {QStringLiteral("seven"), QRectF(564, 440, 472, 262)},
        {QStringLiteral("up"), QRectF(1058, 440, 472, 262)},
    }};
    static constexpr QPointF CUP_COVER = SudCupRoll::CUP_COVER;
    static constexpr QPointF CUP_PARK = SudCupRoll::CUP_PARK;
    static constexpr std::array<QPointF, 2> REST = SudCupRoll::REST;
    static constexpr double EDGE = SudStage::EDGE;
    static constexpr double DROP_H = SudCupRoll::DROP_H;
    static constexpr double CUP_LIFT = SudCupRoll::CUP_LIFT;
    static constexpr double CUP_TIP = 1.08;
    static constexpr double POUR = SudCupRoll::POUR[0];
    // The gather's hop over what lies between, and the largest shake.
    static constexpr double GATHER_HOP = 60;
    static constexpr double HOME_HOP = 50;
    static constexpr double MAX_SHAKE = 0.11;
    static constexpr int GATHER_POSES = 11;
    static constexpr int POUR_POSES = 41;
    static constexpr double FLASH_FADE = 2.5;  // levels per second
    static constexpr int MIN_BAKE = 8;         // a smaller view is not baked
    static inline const QColor GOLD = QColor(0xe9c46a);
    static inline const QColor GOLD_LIGHT = QColor(0xfff1c1);

    explicit SevenUpDownTable(std::unique_ptr<SudStage> stage, QWidget* parent = nullptr);
    ~SevenUpDownTable() override;

    // Written by the game screen; refresh() shows them.
    Stakes staged;
    Stakes placed;
    Stakes settling;
    // The winning selection, empty for none.
    QString winning;
    // Betting is closed: every zone is dimmed.
    bool locked = false;

    // The plaque's line while a result is awaited ("RESULT PENDING #<n>").
    const QString& pending_text() const { return _pending_text; }
    void set_pending_text(const QString& text);
    // The pays printed on each zone; a map that differs rebakes the felt.
    const QMap<QString, QString>& multipliers() const { return _multipliers; }
    void set_multipliers(const QMap<QString, QString>& m);

    State state() const { return _roll->state(); }
    // The values last shown or being rolled; empty at first.
    const QList<int>& faces() const { return _roll->faces(); }
    SudCupRoll* cup_roll() const { return _roll; }

    // ---- the cup and the dice (SudCupRoll has the details) ----
    // Two dice lying still; nothing while rolling.
    void show_resting(const QList<int>& dice) { _roll->show_resting(dice); }
    // Gathers the dice under the cup and shakes them, and the winning zone
    // goes dark; nothing while gathering, covered or rolling.
    void cover_and_shake();
    // Pours the dice onto two values 1..6 and resumes once they have landed
    // (Landed), or with the outcome that ended the roll otherwise.
    QCoro::Task<RollOutcome> roll(QList<int> dice, double seconds = SudCupRoll::NORMAL_ROLL_S);
    void skip() { _roll->skip(); }
    // A gathering or rolling table is left covered, the cup shaking.
    void cancel() { _roll->cancel(); }
    // The values on top of the dice as they lie.
    QList<int> dice_faces() const { return _roll->dice_faces(); }
    SudStage* stage() const { return _stage.get(); }

    // Redraws the overlay layers.
    void refresh();
    // Lights the zone; the light fades in 0.4 s.
    void flash(const QString& selection);
    double flash_level(const QString& selection) const { return _flash.value(selection, 0.0); }
    // Where chips fly to and from, in view coordinates.
    QPointF chip_anchor(const QString& selection) const;
    QPointF zone_global_center(const QString& selection) const;
    QPointF dice_global_center() const;

    // ---- geometry: one projection for painting, overlays and taps ----
    QPointF to_screen(const QPointF& p) const;
    QRectF to_screen_rect(const QRectF& r) const;
    // Top-left, top-right, bottom-right, bottom-left.
    QPolygonF zone_quad(const QRectF& r) const;
    QPolygonF zone_outline(const QRectF& r, double radius) const;
    QRectF table_rect() const { return to_screen_rect(QRectF(QPointF(0, 0), TABLE_SIZE)); }
    QRectF zone_rect(const QString& selection) const { return to_screen_rect(zone_design(selection)); }
    QRectF arena_rect() const { return to_screen_rect(ARENA); }
    QRectF label_rect(const QString& selection) const;
    // Pixels per design unit.
    double scale_factor() const;
    // The zone under a view point, or "".
    QString selection_at(const QPointF& p) const;
    // The camera record for the view's current size (fitted on first use
    // after every resize).
    const SudStage::Camera& camera() const;
    int camera_fits() const { return _fits; }

    // ---- design-space facts ----
    static QRectF zone_design(const QString& selection);
    static QPointF chip_anchor_design(const QString& selection);
    static QList<QPointF> rounded_rect_points(const QRectF& r, double radius, int segs) {
        return ::rounded_rect_points(r, radius, segs);
    }
    // Every world point the cup and the hopping dice can reach; the camera is
    // fitted to keep it in view. Computed once per process.
    static const QList<Vec3>& motion_envelope();
    // The cup mesh's full transform for a pose: it tips and rocks about its
    // mouth, which stays at the pose's position raised by its lift.
    static Xform cup_world(const Cup& cup);
    // The gather path at u from `from` toward the cover point, hopping.
    static Cup gather_pose(double u, const QPointF& from);
    // The pour curve at roll progress u from `from`: rise, tip, hop home.
    static Cup cup_motion(double u, const QPointF& from);
    // The plaque's text lines: text, pixel size, colour.
    struct PlaqueLine {
        QString text;
        int size = 0;
        QColor color;
        bool operator==(const PlaqueLine&) const = default;
    };
    static QList<PlaqueLine> plaque_lines(const QString& pending, State state, const QList<int>& faces,
                                          const QString& winning, int u);

    // ---- pictures ----
    // Gives the stage the felt for the pays and the shading (painted only
    // when no earlier bake in the process shows the same), lays out the
    // stage and refreshes; nothing until the view is at least MIN_BAKE square.
    void rebake();
    int bakes() const { return _bakes; }
    // The felt the stage shows; once uploaded (3D) only the device holds it.
    const QImage& felt_image() const;
    const QImage& plaque_image() const { return _plaque_image; }
    int plaque_paints() const { return _plaque_paints; }
    // Whether this table's felt bakes are kept for the tables after it (on
    // by default); off, every bake of a new felt paints it.
    void set_static_bake(bool on) { _static_bake = on; }
    // Felts painted by the tables of this process, and those kept.
    static int felt_paints();
    static int kept_felts();
    // Seconds since creation.
    double clock() const { return _t; }

signals:
    void selection_pressed(const QString& selection);
    void landed(const QList<int>& dice);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Mode { CAMERA, FLAT };

    void _paint_flat(QImage& canvas, const QPointF& origin, double k,
                     const std::function<void(QPainter&)>& painter);
    void _layout_3d();
    QString _felt_key() const;
    QImage _paint_felt_image();
    // The felt for these pays painted by a table of its own: what an upload
    // again paints, this table perhaps gone by then.
    static QImage _felt_painted_apart(const QMap<QString, QString>& pays);
    void _repaint_plaque();
    void _check_plaque();
    void _sync_3d();
    void _place_chips();
    void _frame(double dt);
    QString _plaque_signature() const;
    QSize _view() const { return size(); }

    std::unique_ptr<SudStage> _stage;
    SudCupRoll* _roll = nullptr;
    QString _pending_text;
    QMap<QString, QString> _multipliers;

    QImage _plaque_image;
    std::shared_ptr<Texture> _felt_texture;
    std::shared_ptr<Texture> _plaque_texture;
    QString _felt_shown;  // the key of the felt the stage has
    QString _plaque_sig;
    bool _plaque_sig_set = false;
    bool _static_bake = true;
    int _bakes = 0;
    int _plaque_paints = 0;

    TableLayer* _picture = nullptr;
    TableLayer* _highlights = nullptr;
    TableLayer* _chips = nullptr;
    TableLayer* _arena = nullptr;
    TableLayer* _plaque = nullptr;

    QMap<QString, double> _flash;
    bool _flash_was_live = false;
    double _t = 0;

    Mode _mode = Mode::CAMERA;
    QPointF _flat_origin;
    double _flat_k = 1;
    mutable SudStage::Camera _camera;
    mutable QSize _camera_size;
    mutable int _fits = 0;
};
