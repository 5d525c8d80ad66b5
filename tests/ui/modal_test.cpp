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
class BackCounter : public ScreenBase {
public:
    int backs = 0;
    void on_back() override { ++backs; }
};

class ModalTest : public UiFixture {
protected:
    void open_screen() {
        screen = new BackCounter;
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen->findChildren<Modal*>().isEmpty());
    escape();
    EXPECT_EQ(screen->backs, 1);
}

TEST_F(ModalTest, BackReachesTheScreenOnPhones) {
    open_screen();
    auto* m = new Modal("Fairness");
    m->open_on(screen);
    escape();
    EXPECT_EQ(screen->backs, 1);
    EXPECT_TRUE(m->isVisible());
    // The dialog itself passes the cancel key on to the screen.
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(m, &e);
    EXPECT_EQ(screen->backs, 2);
}

TEST_F(ModalTest, ShowMessageHasNoTitleRowWithoutATitleAndCloses) {
    open_screen();
    Modal* m = Modal::show_message(screen, "", "Your bets were refunded.");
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
    tap(m);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(m->isVisible());
}
