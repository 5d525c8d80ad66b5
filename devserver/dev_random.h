#pragma once

#include <QByteArray>
#include <QString>

// Where the local server's round seeds and record ids come from: the secure
// generator, or, for a test that must replay a run exactly, a generator
// seeded once. Session tokens and password salts always come from the
// secure generator.
class DevRandom {
public:
    DevRandom() = delete;

    static QByteArray bytes(int n);
    // A version 4 UUID in its text form, without braces.
    static QString uuid();
    // Draws from a generator seeded with this from now on; 0 goes back to
    // the secure generator.
    static void seed(quint64 seed);
};
