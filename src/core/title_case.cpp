#include "core/title_case.h"

QString TitleCase::of(const QString& code) {
    QString out;
    out.reserve(code.size() + 4);
    bool word_start = true;
    QChar prev;
    for (const QChar c : code) {
        if (c == QLatin1Char('_') || c.isSpace()) {
            out += QLatin1Char(' ');
            word_start = true;
            prev = QChar();
            continue;
        }
        // A word also starts where a lower-case letter meets a capital, or a letter meets a digit.
        const bool boundary =
            !prev.isNull() && ((prev.isLower() && c.isUpper()) || (prev.isLetter() && c.isDigit()));
        if (boundary) {
            out += QLatin1Char(' ');
            word_start = true;
        }
        out += word_start ? c.toUpper() : c.toLower();
        word_start = false;
        prev = c;
    }
    return out;
}
