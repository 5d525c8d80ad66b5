#pragma once

#include <QString>

class Clock;
class Stage;

// The Horse Race's race preview at one moment of a mock race: "gates",
// "countdown", "start" (the doors just open), "mid", "final", "finish" (the
// winner just across the line) or "result". race picks the mock race.
// Empty on success, else what went wrong.
QString horse_preview_shot(Stage* stage, Clock& clock, const QString& moment, int race);
