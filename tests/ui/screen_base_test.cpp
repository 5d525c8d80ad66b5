/*
 * Puts base and portrait screens on a host widget and reads back the margins they settle on. For a
 * phone, the fixture swaps in mobile services and a probe that reports its own display field, so a
 * test changes that field, advances the clock until the screen checks again, and compares margins
 * and signals. The portrait tests cover the parts built by build_layout(), the back action while
 * signed out, and the static row and label makers.
 */
#include "services/router.h"
#include "services/session.h"
#include "ui/components/balance_chip.h"
#include "ui/components/bottom_nav.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/portrait_screen.h"
#include "ui/screen_base.h"
#include "ui_fixture.h"

#include <QScrollArea>
#include <QSignalSpy>

namespace {
class ScreenBaseTest : public UiFixture {
protected:
    // The probe is static and its lambda holds this fixture, so it has to go here; left in place,
    // it would reach a destroyed fixture in the next test.
    void TearDown() override {
        ScreenBase::display_probe = nullptr;
        UiFixture::TearDown();
    }
    // Comes before make(), so the screen's first margins already use the probe. The lambda reads
    // the field at every call, which is how later edits to it show.
    void play_phone() {
        BuildFeatures phone = dev_features();
        phone.mobile = true;
        make_services(phone);
        ScreenBase::display_probe = [this]() { return display; };
    }
    ScreenBase* make(int pad) {
        auto* s = new ScreenBase(host.get());
        s->resize(720, 1280);
        s->setup_frame(UiKit::BG_2, UiKit::BG, pad);
        s->show();
        return s;
    }
    // A 1440-wide display against a 720-wide screen makes two display pixels per layout pixel.
    ScreenBase::Display display{QRect(0, 96, 1440, 2464), QSize(1440, 2560), 0};
};
}  // namespace

TEST_F(ScreenBaseTest, MarginsAreThePadOffPhones) {
    ScreenBase* s = make(28);
    EXPECT_EQ(s->margins(), QMargins(28, 28, 28, 28));
    EXPECT_EQ(s->content()->geometry(), s->rect());
}

TEST_F(ScreenBaseTest, PhoneSafeAreaAndKeyboard) {
    play_phone();
    ScreenBase* s = make(40);
    // The safe area starts 96 display pixels down, 48 in layout, so the top is 40 + 48 = 88. It
    // reaches the display's bottom edge, 96 + 2464 = 2560, and adds nothing there.
    EXPECT_EQ(s->margins(), QMargins(40, 88, 40, 40));
    QSignalSpy changed(s, &ScreenBase::keyboard_changed);
    s->watch_keyboard();
    display.keyboard_height = 960;  // 480 layout pixels
    clock->advance(150);
    EXPECT_EQ(s->keyboard_height(), 480);
    // The keyboard's height replaces the pad instead of adding to it: 480, not 520.
    EXPECT_EQ(s->margins().bottom(), 480);
    display.keyboard_height = 0;
    clock->advance(150);
    EXPECT_EQ(s->margins().bottom(), 40);
    // More checks with nothing changed must stay silent, leaving one signal for opening and one
    // for closing.
    clock->advance(500);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[1][0].toInt(), 0);
    // A rotation moves the safe area; the next check picks it up.
    display.safe_area = QRect(0, 0, 1440, 2560);
    clock->advance(450);
    EXPECT_EQ(s->margins().top(), 40);
}

TEST_F(ScreenBaseTest, PortraitLayoutAndBack) {
    services->router()->go("wallet");
    clock->advance(1000);
    auto* s = new PortraitScreen(host.get());
    s->resize(720, 1280);
    s->build_layout("Wallet", "wallet");
    s->show();
    EXPECT_EQ(s->margins(), QMargins(24, 24, 24, 24));
    ASSERT_NE(s->balance_chip, nullptr);
    EXPECT_EQ(s->balance_chip->font_size(), 24);
    ASSERT_NE(s->nav, nullptr);
    EXPECT_EQ(s->nav->active(), "wallet");
    EXPECT_EQ(s->scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Not signed in: back stays.
    s->on_back();
    // Gives a navigation time to land, so an unchanged route means none was started.
    clock->advance(1000);
    EXPECT_EQ(services->router()->current, "wallet");
}

TEST_F(ScreenBaseTest, KvRowWrapsTheValueRightAligned) {
    // These 120 characters hold no space, so the value can only wrap by breaking inside the word.
    KitBox* row = PortraitScreen::kv_row("Server seed", QString("9f").repeated(60));
    row->setParent(host.get());
    row->resize(400, 200);
    row->show();
    const QList<KitLabel*> labels = row->findChildren<KitLabel*>();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_TRUE(labels[1]->wordWrap());
    EXPECT_TRUE(labels[1]->alignment() & Qt::AlignRight);
    EXPECT_GT(labels[1]->heightForWidth(190), 2 * labels[0]->sizeHint().height());
    KitLabel* empty = PortraitScreen::empty_state("No bets yet.");
    EXPECT_GE(empty->minimumHeight(), 120);
    // This label was never given a parent, unlike the row, which the host deletes.
    delete empty;
}
