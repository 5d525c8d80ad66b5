/*
 * Runs a KitButton and a plain QPushButton side by side through one list of look changes and
 * compares their pixels after each step. The plain button is the reference for the look, and the
 * kit button's render counter tells a copied picture from a newly made one.
 */
#include "image_gap.h"
#include "ui/kit_button.h"
#include "ui/ui_kit.h"
#include "ui_fixture.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {
// A button as a scaled window paints it (the stage at 1.5x).
QImage scaled_paint(QWidget* button) {
    // Sized in device pixels for the scale below: a 220x64 button gives a 330x96 image. The opaque
    // fill gives see-through corners the same colour behind them in both buttons' pictures.
    QImage img(button->size() * 3 / 2, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0x10, 0x14, 0x30));
    QPainter p(&img);
    p.scale(1.5, 1.5);
    button->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

class KitButtonTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        parent = new QWidget(host.get());
        parent->resize(400, 200);
        parent->show();
        kit = new KitButton(QStringLiteral("Continue"), parent);
        plain = new QPushButton(QStringLiteral("Continue"), parent);
        // The cast gives the list a single element type; KitButton* and QPushButton* together
        // would not deduce one. Both buttons need the same font and size for their pixels to be
        // comparable.
        for (QPushButton* b : {static_cast<QPushButton*>(kit), plain}) {
            b->setFont(UiKit::default_font(28));
            b->resize(220, 64);
            b->show();
        }
    }
    QWidget* parent = nullptr;
    KitButton* kit = nullptr;
    QPushButton* plain = nullptr;
};
}  // namespace

// The kept picture follows every change a push button's look follows: after
// each one the kit button looks as a plain push button in the same state, on
// the first paint and on the ones copied from its picture, and a repaint
// without a change copies the picture.
TEST_F(KitButtonTest, KeptPictureNeverShowsAnOldLook) {
    const QString own = QStringLiteral("QPushButton:enabled { background: #1a2456; border: 2px solid #3355aa;"
                                       " border-radius: 16px; color: #e8ecff; }"
                                       "QPushButton:enabled:pressed { background: #101838; border-color: #f5b82e; }");
    struct Change {
        const char* name;
        std::function<void(QPushButton*)> apply;
        // Set when the change goes to the shared parent. It is then applied once, with a null
        // button, and reaches both children through the parent's style sheet.
        bool on_parent = false;
    };
    // The steps build on each other, so their order matters: "released" undoes "pressed", and
    // removing the own style sheet leaves the parent's rule from the step before in force.
    const Change changes[] = {
        {"first look", [](QPushButton*) {}},
        {"own style sheet", [&](QPushButton* b) { b->setStyleSheet(own); }},
        {"border only",
         [&](QPushButton* b) { b->setStyleSheet(QString(own).replace(QStringLiteral("#3355aa"), QStringLiteral("#f5b82e"))); }},
        {"pressed", [](QPushButton* b) { b->setDown(true); }},
        {"released", [](QPushButton* b) { b->setDown(false); }},
        {"new text", [](QPushButton* b) { b->setText(QStringLiteral("Sign in")); }},
        {"disabled", [](QPushButton* b) { b->setEnabled(false); }},
        {"enabled", [](QPushButton* b) { b->setEnabled(true); }},
        {"resized", [](QPushButton* b) { b->resize(180, 72); }},
        {"font", [](QPushButton* b) { b->setFont(UiKit::default_font(20)); }},
        {"parent's style sheet",
         [&](QPushButton*) { parent->setStyleSheet(QStringLiteral("QPushButton { color: #ff8899; }")); }, true},
        {"own style sheet gone", [](QPushButton* b) { b->setStyleSheet(QString()); }},
        {"palette",
         [](QPushButton* b) {
             QPalette pal = b->palette();
             pal.setColor(QPalette::ButtonText, QColor(0x22c1c3));
             b->setPalette(pal);
         }},
    };
    for (const Change& c : changes) {
        if (c.on_parent) {
            c.apply(nullptr);
        } else {
            c.apply(kit);
            c.apply(plain);
        }
        const QImage reference = scaled_paint(plain);
        const QImage first = scaled_paint(kit);
        // Read after the first paint, which may renew the picture. The second paint has to leave
        // the count alone and match the first exactly, while a channel gap of up to 3 is allowed
        // against the plain button.
        const int renders = kit->renders();
        const QImage kept = scaled_paint(kit);
        EXPECT_EQ(kit->renders(), renders) << c.name;
        EXPECT_EQ(first, kept) << c.name;
        EXPECT_LE(max_channel_gap(kept, reference), 3) << c.name;
    }
}
