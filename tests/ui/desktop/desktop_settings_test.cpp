/*
 * Checks the settings page in the desktop shell: window sizes, volume sliders, switches and
 * quality buttons. The tests act on the widgets, then compare places that must agree: the widget's
 * own state, the stored preference, and the service or settings file behind it. A preference set
 * before open_settings runs already shows in the page when it is built.
 */
#include "desktop_fixture.h"

#include "services/fx.h"
#include "services/sfx.h"
#include "ui/desktop/desktop_kit.h"
#include "ui/desktop/desktop_settings.h"
#include "ui/kit_switch.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QSlider>

namespace {
class DesktopSettingsTest : public DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        sign_in_locally();
    }
    void TearDown() override {
        // The probe is a static of the page class, so one left in place would also decide the
        // sizes in later tests.
        DesktopSettings::usable_area_probe = nullptr;
        DesktopFixture::TearDown();
    }
    DesktopSettings* open_settings() {
        open(QStringLiteral("settings"));
        auto* shell = screen<DesktopShell>();
        return shell ? qobject_cast<DesktopSettings*>(shell->current_page()) : nullptr;
    }
    // The index follows the order in which findChildren meets the sliders; 0 is the one stored as
    // sfx_volume.
    QSlider* slider(DesktopSettings* s, int i) const { return s->findChildren<QSlider*>().at(i); }
    // How often the settings file was written since the last call.
    int writes() {
        // Compares contents rather than counting saves, so the result is 0 or 1: two saves between
        // calls read as one, and a save of identical bytes as none.
        const QByteArray now = settings_bytes();
        const int changed = now != _last ? 1 : 0;
        _last = now;
        return changed;
    }
    QByteArray settings_bytes() const {
        // A file that cannot be opened reads as empty bytes, which equals the starting _last, so a
        // missing file counts as no change on the first call.
        QFile f(config()->data_path(AppConfig::SETTINGS_NAME));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray _last;
};
}  // namespace

TEST_F(DesktopSettingsTest, SizesLargerThanTheScreenAreOfferedDisabled) {
    // Stands in for the real screen, so the result does not depend on the machine running the
    // test. In 1600 by 860 the 1366 × 768 choice fits and the two after it do not.
    DesktopSettings::usable_area_probe = [] { return QRect(0, 0, 1600, 860); };
    DesktopSettings* s = open_settings();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->size_buttons.size(), 3);
    EXPECT_TRUE(s->size_buttons[0]->isEnabled());
    for (int i : {1, 2}) {
        EXPECT_FALSE(s->size_buttons[i]->isEnabled()) << i;
        EXPECT_EQ(s->size_buttons[i]->toolTip(), DesktopSettings::TOO_LARGE);
    }
    EXPECT_TRUE(s->maximise_button->isEnabled());
    EXPECT_EQ(s->size_buttons[0]->text(), "1366 × 768");
}

TEST_F(DesktopSettingsTest, AWindowSizeLeavesFullScreenAndStoresIt) {
    config()->set_pref("fullscreen", true);
    DesktopSettings* s = open_settings();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->fullscreen_switch->isChecked()) << "the stored choice shows before the window follows";
    s->size_buttons[0]->click();
    EXPECT_FALSE(s->fullscreen_switch->isChecked());
    EXPECT_FALSE(config()->get_pref("fullscreen").toBool());

    s->fullscreen_switch->click();
    EXPECT_TRUE(config()->get_pref("fullscreen").toBool());
    s->maximise_button->click();
    EXPECT_FALSE(config()->get_pref("fullscreen").toBool());
    EXPECT_FALSE(s->fullscreen_switch->isChecked());
}

TEST_F(DesktopSettingsTest, ADragIsStoredOnceAtItsEndAndAKeyAtOnce) {
    DesktopSettings* s = open_settings();
    ASSERT_NE(s, nullptr);
    QSlider* effects = slider(s, 0);
    // Takes the baseline: whatever was saved up to here is not counted against the drag.
    writes();
    effects->setSliderDown(true);
    effects->setValue(4);
    effects->setValue(10);
    effects->setValue(16);
    EXPECT_EQ(writes(), 0) << "nothing is stored while the thumb is held";
    // Releasing the thumb stores the last value. 16 is kept as 0.8, so one step is 0.05, and the
    // Left key below goes from 16 to 15 and gives 0.75.
    effects->setSliderDown(false);
    EXPECT_EQ(writes(), 1);
    EXPECT_DOUBLE_EQ(config()->get_pref("sfx_volume").toDouble(), 0.8);

    effects->setFocus();
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(effects, &left);
    EXPECT_EQ(writes(), 1);
    EXPECT_DOUBLE_EQ(config()->get_pref("sfx_volume").toDouble(), 0.75);
}

TEST_F(DesktopSettingsTest, AToggleStoresItsChoiceBeforeItsCallbackRuns) {
    QVariant seen;
    std::unique_ptr<KitSwitch> toggle(DesktopKit::pref_toggle("Table music", "music", false, [&](bool) {
        seen = config()->get_pref("music");
    }));
    EXPECT_FALSE(toggle->isChecked());
    toggle->click();
    // seen starts as an invalid QVariant, so this also fails when the callback did not run.
    EXPECT_EQ(seen, QVariant(true));
    EXPECT_TRUE(services->sfx()->music_on());
}

TEST_F(DesktopSettingsTest, AQualityButtonPressedTwiceKeepsItsLevelAndLook) {
    DesktopSettings* s = open_settings();
    ASSERT_NE(s, nullptr);
    s->quality_buttons[2]->click();
    const QString chosen = s->quality_buttons[2]->styleSheet();
    s->quality_buttons[2]->click();
    EXPECT_EQ(services->fx()->quality, int(Fx::HIGH));
    EXPECT_EQ(s->quality_buttons[2]->styleSheet(), chosen);
    // Supports the comparison above: if the buttons looked alike whether chosen or not, an
    // unchanged style would prove nothing.
    EXPECT_NE(s->quality_buttons[0]->styleSheet(), chosen);
    EXPECT_EQ(config()->get_pref("quality").toInt(), int(Fx::HIGH));
}

// Enter works a focused switch or button as Space does; Alt+Enter stays the
// window's full-screen key.
TEST_F(DesktopSettingsTest, EnterWorksTheFocusedSwitchOrButton) {
    DesktopSettings* s = open_settings();
    ASSERT_NE(s, nullptr);
    // Sends both halves of a keystroke after moving the focus, so the result does not depend on
    // whether the widget acts on press or on release.
    auto enter = [](QWidget* w, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::Key key = Qt::Key_Return) {
        w->setFocus(Qt::TabFocusReason);
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QKeyEvent release(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    };
    KitSwitch* motion = nullptr;
    for (KitSwitch* sw : s->findChildren<KitSwitch*>())
        if (sw->text() == "Reduce motion") motion = sw;
    ASSERT_NE(motion, nullptr);
    const bool was = motion->isChecked();
    enter(motion);
    EXPECT_NE(motion->isChecked(), was);
    EXPECT_EQ(config()->get_pref("reduced_motion").toBool(), !was);
    // The keypad's Enter is a key of its own in Qt and must work too. This press undoes the first
    // one, so the switch is back at was.
    enter(motion, Qt::KeypadModifier, Qt::Key_Enter);
    EXPECT_EQ(motion->isChecked(), was);
    enter(motion, Qt::AltModifier);
    EXPECT_EQ(motion->isChecked(), was) << "Alt+Enter is not the switch's";

    enter(s->quality_buttons[2]);
    EXPECT_EQ(services->fx()->quality, int(Fx::HIGH));
}
