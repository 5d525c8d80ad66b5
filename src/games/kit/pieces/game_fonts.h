#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The serif face the game views share for numerals, ranks and board print.
class GameFonts {
public:
    GameFonts() = delete;

    static inline const QStringList ANDROID_SERIF{QStringLiteral("/system/fonts/NotoSerif-Bold.ttf"),
                                                  QStringLiteral("/system/fonts/NotoSerif-Regular.ttf")};
    static inline const QStringList SERIF_FAMILIES{QStringLiteral("Noto Serif"), QStringLiteral("Georgia"),
                                                   QStringLiteral("Times New Roman"), QStringLiteral("serif")};

    // Built on first call, the same font for the life of the process.
    static const QFont& serif();
    // One build of the face: on Android the first of files that loads, else
    // the family lookup at weight 700; greyscale antialiasing either way.
    static QFont make_serif(bool android, const QStringList& files);
};
