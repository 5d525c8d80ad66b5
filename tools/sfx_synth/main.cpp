// Writes the app's sound effects (WAV) and table ambience (MP3), and the
// Qt resource file that packages them, into the folder given.
#include "recipes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {
// The same seed for a key on every build, different between keys.
uint64_t seed_of(const std::string& key) {
    // Each byte is mixed in by XOR and multiply, with overflow wrapping. The cast to unsigned char
    // keeps the result the same whether plain char is signed or not.
    uint64_t h = 1469598103934665603ULL;
    for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return h;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sfx_synth <output folder> <qrc file name>\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::error_code ec;
    fs::create_directories(out / "assets/audio/sfx", ec);
    // Skipped after a failure, so that ec still holds the first error for the message.
    if (!ec) fs::create_directories(out / "assets/audio/horse", ec);
    if (ec) {
        std::fprintf(stderr, "sfx_synth: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    std::string qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/\">\n";
    for (const auto& [folder, recipes] : {std::pair{"assets/audio/sfx/", &effect_recipes()},
                                          std::pair{"assets/audio/horse/", &horse_recipes()}}) {
        for (const Recipe& r : *recipes) {
            // A fresh generator for each key: adding or reordering recipes leaves the other sounds
            // alone, while renaming a key changes its sound.
            NoiseSource rng(seed_of(r.key));
            const std::string rel = std::string(folder) + r.key + ".wav";
            if (!r.make(rng).write_wav((out / rel).string())) {
                std::fprintf(stderr, "sfx_synth: cannot write %s\n", rel.c_str());
                return 1;
            }
            // Relative to the qrc file's folder. With the prefix "/", click is found at
            // ":/assets/audio/sfx/click.wav".
            qrc += "    <file>" + rel + "</file>\n";
        }
    }
    NoiseSource rng(seed_of("ambience"));
    const std::string ambience = "assets/audio/ambience.mp3";
    if (!make_ambience(rng).write_mp3((out / ambience).string())) {
        std::fprintf(stderr, "sfx_synth: cannot write %s\n", ambience.c_str());
        return 1;
    }
    qrc += "    <file>" + ambience + "</file>\n  </qresource>\n</RCC>\n";
    // Written last, so a run that fails on a sound does not touch the list.
    std::ofstream file(out / argv[2], std::ios::binary | std::ios::trunc);
    file << qrc;
    file.close();
    // Tested after close, because buffered text may fail to reach the disk only then.
    if (!file) {
        std::fprintf(stderr, "sfx_synth: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
