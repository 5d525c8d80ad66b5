#pragma once

#include <QColor>
#include <QImage>

class QPainter;

// Jhandi Munda's felt: green with a lighter centre and a fine speckle, pale
// zone lines round and between the six zones, one gold frame, and per zone a
// faint disc holding the symbol under its label. Painted once per stage on a
// FeltArt::SIZE canvas with a fixed seed.
class JhandiFeltArt {
public:
    JhandiFeltArt() = delete;

    static inline const QColor FELT = QColor(0x0d6a3a);
    static inline const QColor FRAME = QColor(0xe0ad3c);
    static constexpr quint64 SEED = 7;
    static constexpr int LABEL_PX = 30;
    static constexpr double DISC_R = 0.6;  // table units

    // Paints the whole picture on a canvas of FeltArt::SIZE pixels.
    static void paint(QPainter& p);
    static QImage image();
};
