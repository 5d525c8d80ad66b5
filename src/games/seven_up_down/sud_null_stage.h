#pragma once

#include "games/seven_up_down/sud_stage.h"

// The 7 Up 7 Down stage without a display, standing in for SudStage3D: it
// places, fits and projects exactly as the drawn stage does and keeps,
// instead of drawing, what it was told to show (SudStage's die(), cup and
// chips() records), so the table and its animation run and can be checked
// without OpenGL.
class SudNullStage : public SudStage {
public:
    QImage image() const override { return {}; }
    void apply_quality(int level) override;
    int quality() const override { return _quality; }

private:
    int _quality = MEDIUM;
};
