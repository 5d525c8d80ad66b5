/*
 * Opens dialogs on a stand-alone screen and checks their card width, stacking, message layout and
 * the ways they close. The screen counts the back requests that reach it, so a key that closes a
 * dialog must leave that count at 0, while the same key sent with no dialog left must raise it to
 * 1. Key events are sent synchronously, so the counts can be read at once, but a closed dialog
 * leaves the screen's children only after deferred deletes are delivered.
 */
#include "services/router.h"
#include "ui/components/modal.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/screen_base.h"
#include "ui_fixture.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>

namespace {
// Counts back requests and does not call the base handler, so a back has no other effect on the
// screen.
class BackCounter : public ScreenBase {
public:
    int backs = 0;
    void on_back() override { ++backs; }
};

class ModalTest : public UiFixture {
protected:
    void open_screen() {
        screen = new BackCounter;
        // The host becomes the owner; the pointer kept in the fixture does not own the screen.
        screen->setParent(host.get());
        screen->resize(720, 1280);
        screen->show();
    }
    void escape() {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(screen, &e);
    }
    BackCounter* screen = nullptr;
};
}  // namespace

TEST_F(ModalTest, CardWidthIsCutToTheWindow) {
    open_screen();
    auto* m = new Modal("Rules", 820);
    m->open_on(screen);
    // The card gets 48 less than the screen's width when it asks for more: 720 - 48 = 672, below
    // the requested 820. The 520 card further down fits and keeps its width.
    EXPECT_EQ(m->card()->minimumWidth(), 672);
    EXPECT_EQ(m->geometry(), screen->rect());
    auto* narrow = new Modal("Exit", 520);
    narrow->open_on(screen);
    EXPECT_EQ(narrow->card()->minimumWidth(), 520);
    clock->advance(300);
}

TEST_F(ModalTest, EscapeClosesOnlyTheDialogOnTheDesktop) {
    BuildFeatures desktop = dev_features();
    desktop.desktop = true;
    make_services(desktop);
    open_screen();
    auto* m = new Modal("Fairness");
    QSignalSpy closed(m, &Modal::closed);
    m->open_on(screen);
    escape();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(screen->backs, 0);
    // No event loop runs here, so deferred deletes must be delivered by hand before the child list
    // is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen->findChildren<Modal*>().isEmpty());
    escape();
    EXPECT_EQ(screen->backs, 1);
}

// Back and cancel close the dialog in either edition, sent to the screen
// or to the dialog itself, and never reach the screen's back handling; the
// next one, with no dialog left, does.
TEST_F(ModalTest, BackAndCancelCloseOnlyTheDialogInEitherEdition) {
    struct Case {
        bool desktop;
        Qt::Key key;
        bool to_dialog;
    };
    // Escape is tried in both editions, Back only with desktop off, each sent once to the screen
    // and once to the dialog.
    for (const Case c : {Case{false, Qt::Key_Back, false}, Case{false, Qt::Key_Escape, false},
                         Case{false, Qt::Key_Back, true}, Case{false, Qt::Key_Escape, true},
                         Case{true, Qt::Key_Escape, false}, Case{true, Qt::Key_Escape, true}}) {
        SCOPED_TRACE(testing::Message() << "desktop " << c.desktop << " key " << c.key << " to dialog " << c.to_dialog);
        BuildFeatures features = dev_features();
        features.desktop = c.desktop;
        make_services(features);
        open_screen();
        auto* m = new Modal("Fairness");
        QSignalSpy closed(m, &Modal::closed);
        m->open_on(screen);
        QKeyEvent e(QEvent::KeyPress, c.key, Qt::NoModifier);
        // The cast gives both branches a common type, as neither class pointer converts to the
        // other.
        QApplication::sendEvent(c.to_dialog ? static_cast<QWidget*>(m) : screen, &e);
        EXPECT_EQ(closed.count(), 1);
        EXPECT_EQ(screen->backs, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(screen->findChildren<Modal*>().isEmpty());
        QKeyEvent again(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(screen, &again);
        EXPECT_EQ(screen->backs, 1);
        // Each round opens its own screen, so this one is removed from the host before the
        // services are rebuilt.
        delete screen;
        screen = nullptr;
    }
}

// What a screen raises of its own (a result banner) comes up over the rest
// yet stays under every open dialog, and on top once none is open.
TEST_F(ModalTest, RaisingUnderDialogsNeverCoversAnOpenDialog) {
    open_screen();
    auto* below = new QWidget(screen);
    auto* banner = new QWidget(screen);
    auto* dialog = new Modal("Fairness");
    dialog->open_on(screen);
    // Qt keeps sibling widgets in stacking order, so a higher index is nearer the top.
    auto z = [this](QWidget* w) { return screen->children().indexOf(w); };
    Modal::raise_under_dialogs(banner);
    EXPECT_LT(z(banner), z(dialog));
    EXPECT_GT(z(banner), z(below));
    auto* second = new Modal("Rules");
    second->open_on(screen);
    // With two dialogs open the banner must go under the lower one, not just under the topmost.
    Modal::raise_under_dialogs(banner);
    EXPECT_LT(z(banner), z(dialog));
    EXPECT_LT(z(banner), z(second));
    dialog->close();
    second->close();
    // Deferred deletes are not delivered first, so a closed dialog still among the children must
    // not hold the banner down.
    Modal::raise_under_dialogs(banner);
    EXPECT_EQ(screen->children().last(), banner);
}

TEST_F(ModalTest, ShowMessageHasNoTitleRowWithoutATitleAndCloses) {
    open_screen();
    Modal* m = Modal::show_message(screen, "", "Your bets were refunded.");
    // Only direct children count, so a label nested inside another widget cannot alter the totals:
    // one for the message alone, two with a title.
    const QList<KitLabel*> labels = m->body()->findChildren<KitLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), "Your bets were refunded.");
    Modal* titled = Modal::show_message(screen, "Round void", "Refunded.");
    EXPECT_EQ(titled->body()->findChildren<KitLabel*>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
    auto* ok = titled->body()->findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    QSignalSpy closed(titled, &Modal::closed);
    tap(ok);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(ModalTest, DialogStopsThePointerAndTheDimDoesNotClose) {
    open_screen();
    auto* m = new Modal("Exit");
    QSignalSpy closed(m, &Modal::closed);
    m->open_on(screen);
    // The tap goes to the dialog widget itself, not to its card or a button.
    tap(m);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(m->isVisible());
}
