#pragma once

#include <array>

#include "games/seven_up_down/sud_stage.h"

// The 7 Up 7 Down stage without a display, standing in for SudStage3D: it
// places, fits and projects exactly as the drawn stage does and keeps,
// instead of drawing, what it was told to show, so the table and its
// animation run and can be checked without OpenGL.
class SudNullStage : public SudStage {
public:
    static constexpr int DICE = 2;

    SudNullStage();

    QImage image() const override { return {}; }
    void apply_quality(int level) override;
    int quality() const override { return _quality; }
    void set_die(int i, const QPointF& pos, double height, const Mat3& R, double k = 1, bool show = true) override;
    DiePlacement die(int i) const override;
    QList<int> dice_faces() const override;
    void set_cup(const Xform& xf, double lift = 0) override;
    Xform cup_transform() const override { return _cup; }
    void set_chips(const QString& key, const QPointF& pos, qint64 cents, double alpha = 1) override;
    QHash<QString, Chips> chips() const override { return _chips; }

    double cup_lift() const { return _cup_lift; }

private:
    int _quality = MEDIUM;
    std::array<DiePlacement, DICE> _dice;
    Xform _cup;
    double _cup_lift = 0;
    QHash<QString, Chips> _chips;
};
