#pragma once

#include "sound_buffer.h"

#include <vector>

// How each of the app's sounds is made.
struct Recipe {
    const char* key;
    SoundBuffer (*make)(NoiseSource& rng);
};

// One recipe per sound key of the app.
const std::vector<Recipe>& effect_recipes();
// The Horse Race course's sounds, packaged under assets/audio/horse.
const std::vector<Recipe>& horse_recipes();
// The looped table ambience: stereo, its ends meet.
SoundBuffer make_ambience(NoiseSource& rng);
