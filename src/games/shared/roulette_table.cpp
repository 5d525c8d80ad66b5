/*
 * Picks one bold serif face and keeps it: on Android from a system font file registered with the
 * application, elsewhere from a list of family names.
 */
#include "games/shared/roulette_table.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

const QFont& RouletteTable::serif_font() {
    static const QFont font = [] {
        QFont f;
#ifdef Q_OS_ANDROID
        for (const char* path : {"/system/fonts/NotoSerif-Bold.ttf", "/system/fonts/NotoSerif-Regular.ttf"}) {
            const QString file = QString::fromLatin1(path);
            if (!QFile::exists(file)) continue;
            // A file that cannot be loaded gives a negative id, so the family list stays empty and
            // the next path is tried.
            const int id = QFontDatabase::addApplicationFont(file);
            const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            if (!families.isEmpty()) {
                f = QFont(families.first());
                f.setWeight(QFont::Bold);
                f.setStyleStrategy(QFont::NoSubpixelAntialias);
                return f;
            }
        }
#endif
        // Android also comes here when neither file yielded a family.
        f.setFamilies({QStringLiteral("Noto Serif"), QStringLiteral("Georgia"), QStringLiteral("Times New Roman"),
                       QStringLiteral("serif")});
        f.setStyleHint(QFont::Serif);
        f.setWeight(QFont::Bold);
        f.setStyleStrategy(QFont::NoSubpixelAntialias);
        return f;
    }();
    return font;
}
