/*
 * Checks how a StatusLine limited to three lines wraps and cuts its text. One widget is reused for
 * a table of texts and widths, and shown_lines() is compared either with exact lines or, where
 * wrapping depends on the font, with rules a cut text must meet. The full text must survive the
 * cut.
 */
#include "games/kit/screen/status_line.h"

#include "ui/ui_kit.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

const QString LONG_LINE =
    QStringLiteral("Tap numbers to place chips \u00b7 a winning number pays 11.00\u00d7 stake \u00b7 Rules for details");

}  // namespace

TEST(StatusLine, ShowsAtMostItsLinesAndEndsACutTextWithAnEllipsis) {
    StatusLine status(3);
    status.setFont(UiKit::default_font(13));
    const QFontMetricsF fm(status.font());
    struct Case {
        QString text;
        int width;
        QStringList lines;  // empty: only the cut is checked
    };
    const Case cases[] = {
        {QStringLiteral("Staged 30 (not sent)"), 400, {QStringLiteral("Staged 30 (not sent)")}},
        {QStringLiteral("2 bets placed \u00b7 300 \u2713\nStaged 30 (not sent)"), 400,
         {QStringLiteral("2 bets placed \u00b7 300 \u2713"), QStringLiteral("Staged 30 (not sent)")}},
        {LONG_LINE, 150, {}},
        {QStringLiteral("one\ntwo\nthree\nfour"), 400,
         {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three\u2026")}},
    };
    for (const Case& c : cases) {
        status.setText(c.text);
        // The height is asked for after the text is set, and the width is what forces LONG_LINE to
        // wrap at 150.
        status.resize(c.width, status.sizeHint().height());
        const QStringList shown = status.shown_lines();
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(shown, c.lines) << c.text.toStdString();
            continue;
        }
        ASSERT_EQ(shown.size(), 3) << c.text.toStdString();
        EXPECT_TRUE(shown.last().endsWith(QChar(0x2026)));
        for (const QString& line : shown) EXPECT_LE(fm.horizontalAdvance(line), c.width) << line.toStdString();
        // What is shown is the text's start, word for word.
        QString start = shown.join(QLatin1Char(' '));
        // Drops the ellipsis, then any space left before it, so the rest can be compared with the
        // source text.
        start.chop(1);
        EXPECT_TRUE(LONG_LINE.startsWith(start.trimmed())) << start.toStdString();
    }
    // The full text stays readable for whoever asks.
    EXPECT_EQ(status.text(), cases[3].text);
}
