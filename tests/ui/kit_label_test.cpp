#include "image_gap.h"
#include "ui/kit_label.h"
#include "ui/ui_kit.h"
#include "ui_fixture.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using KitLabelTest = UiFixture;

// The label as a scaled window paints it (the stage at 1.5x), over a backdrop.
QImage scaled_paint(KitLabel* label) {
    QImage img(QSize(460, 160), QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0x30, 0x60, 0x40));
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    p.scale(1.5, 1.5);
    label->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

}  // namespace

// A kept label and one painted live go through the same changes: after each
// one both look the same, so the kept picture never shows an old text, colour,
// outline, place or state; while nothing changes the picture is reused.
TEST_F(KitLabelTest, KeptPicturesNeverShowAnOldState) {
    KitLabel kept(QStringLiteral("ROUND #12 · SPINNING"), host.get());
    KitLabel live(QStringLiteral("ROUND #12 · SPINNING"), host.get());
    live.set_keeps_picture(false);
    struct Step {
        const char* name;
        std::function<void(KitLabel&)> change;
    };
    const std::vector<Step> steps{
        {"first look", [](KitLabel& l) { l.setFont(UiKit::sized(UiKit::bold_font(), 18)); }},
        {"new text", [](KitLabel& l) { l.setText(QStringLiteral("Number 7")); }},
        {"new colour", [](KitLabel& l) { l.set_color(QColor(0xff, 0xd9, 0x77)); }},
        {"outlined", [](KitLabel& l) { l.set_outline(QColor::fromRgbF(0, 0, 0, 0.6f), 3); }},
        {"outline colour", [](KitLabel& l) { l.set_outline(QColor(0x40, 0x00, 0x00), 3); }},
        {"centred", [](KitLabel& l) { l.setAlignment(Qt::AlignCenter); }},
        {"narrower", [](KitLabel& l) { l.resize(150, l.height()); }},
        {"plain again", [](KitLabel& l) { l.set_outline(Qt::transparent, 0); }},
        {"wrapped", [](KitLabel& l) {
             l.setWordWrap(true);
             l.setText(QStringLiteral("Checking your bets with the server now"));
         }},
        {"disabled", [](KitLabel& l) { l.setEnabled(false); }},
        {"enabled, bigger", [](KitLabel& l) {
             l.setEnabled(true);
             l.setFont(UiKit::sized(UiKit::bold_font(), 24));
         }},
    };
    for (KitLabel* l : {&kept, &live}) l->setGeometry(10, 10, 280, 90);
    for (const Step& s : steps) {
        for (KitLabel* l : {&kept, &live}) s.change(*l);
        const QImage shown = scaled_paint(&kept);
        EXPECT_LE(max_channel_gap(shown, scaled_paint(&live)), 2) << s.name;
        const int renders = kept.picture_renders();
        EXPECT_EQ(scaled_paint(&kept), shown) << s.name;
        EXPECT_EQ(kept.picture_renders(), renders) << s.name;
    }
    EXPECT_EQ(live.picture_renders(), 0);
}

// Text that QLabel lays out itself or that a style sheet may colour is painted live.
// Markup is shown as it stands unless the app asks for rich text itself.
TEST_F(KitLabelTest, MarkupIsPlainTextUnlessRichTextIsAskedFor) {
    KitLabel label(QStringLiteral("<b>x</b><img src=\"/etc/hosts\">"), host.get());
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    label.setText(QStringLiteral("<i>later</i>"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(KitLabel::plain_tip(QStringLiteral("<b>x</b>")).contains(QStringLiteral("<b>")), false);
    EXPECT_EQ(KitLabel::plain_tip(QString()), QString());
}

TEST_F(KitLabelTest, RichOrStyledTextIsPaintedLive) {
    KitLabel rich(QStringLiteral("<b>Bold</b> words"), host.get());
    rich.setTextFormat(Qt::RichText);
    KitLabel styled(QStringLiteral("Styled"), host.get());
    styled.setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    for (KitLabel* l : {&rich, &styled}) {
        l->resize(200, 40);
        scaled_paint(l);
        EXPECT_EQ(l->picture_renders(), 0) << qPrintable(l->text());
    }
}
