/*
 * Supplies the shared serif font, from a font file on Android when one loads and otherwise from a
 * list of family names.
 */
#include "games/kit/pieces/game_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QSysInfo>

const QFont& GameFonts::serif() {
    static const QFont font = make_serif(QSysInfo::productType() == QLatin1String("android"), ANDROID_SERIF);
    return font;
}

QFont GameFonts::make_serif(bool android, const QStringList& files) {
    if (android) {
        for (const QString& file : files) {
            // A file that is missing, fails to register or names no family is passed over; when
            // none is left, the family lookup below is used.
            if (!QFile::exists(file)) continue;
            const int id = QFontDatabase::addApplicationFont(file);
            const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            if (families.isEmpty()) continue;
            // The file as it is: a regular file gives a regular face, never a synthesised bold.
            QFont f(families.first());
            // The weight is read from the file itself, so the request matches the face that was
            // loaded.
            f.setWeight(QFont::Weight(QRawFont(file, 12).weight()));
            f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
            return f;
        }
    }
    QFont f;
    f.setFamilies(SERIF_FAMILIES);
    f.setStyleHint(QFont::Serif);
    f.setWeight(QFont::Bold);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return f;
}
