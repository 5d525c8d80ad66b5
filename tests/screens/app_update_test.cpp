/*
 * Checks how the server's answers about app updates and game content become what the player sees:
 * the update card, the dialog over the screens, the forced screen and the lobby panel. Most tests
 * script the replies through the fixture's handler, let the Updates service take them in, and then
 * read widgets that draw on that service. The order therefore matters: the answer and the platform
 * flags are set before the widget is made, unless a test is about a later change. The last test
 * runs a real download against a local server instead and cancels it midway.
 */
#include "live_screen_fixture.h"
#include "screen_fixture.h"

#include "devserver/dev_app_update.h"
#include "devserver/dev_fault.h"

#include "pack_builder.h"
#include "screens/app_update/app_update_screen.h"
#include "services/app_config.h"
#include "services/build_info.h"
#include "services/content_packs.h"
#include "services/content_store.h"
#include "services/package_verifier.h"
#include "services/updates.h"
#include "ui/components/app_update_card.h"
#include "ui/components/app_update_dialog.h"
#include "ui/components/update_panel.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"

#include <QFile>
#include <QGraphicsProxyWidget>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The default size is 50 * 1,048,576 bytes, which the card shows as "50 MB". Whether the offer is
// newer depends on version_code compared with BuildInfo::VERSION_CODE, so tests pass that value or
// one above it.
QJsonObject latest(int version_code, qint64 size = 52'428'800, const QString& notes = "Faster tables.") {
    return {{"version_code", version_code}, {"version_name", "2.0.0"}, {"url", "https://example.test/app.apk"},
            {"sha256", QString(64, 'a')}, {"size", size}, {"notes", notes}};
}

// The flags and the offer are set independently, so a test can also build contradictory answers,
// such as a forced update to the build already running.
QJsonObject answer(bool available, bool force, const QJsonObject& offer) {
    return {{"update_available", available}, {"force", force}, {"latest", offer}};
}

// Adds scripted update answers to the screen fixture. app_answer and content_handler are read when
// a request comes in, so a test can change a reply by assigning to them while a screen is open.
class AppUpdateTest : public ScreenFixture {
protected:
    // The tests go through the same shared instance that the cards, dialogs and panels use.
    Updates* updates() const { return Updates::instance(); }

    // The app-update check answers with data (nullopt: no server); every other request waits.
    void serve_app_update(std::optional<QJsonObject> data) {
        app_answer = std::move(data);
        handler = [this](const QString&, const QString& path) -> std::optional<Reply> {
            if (path == "/client/app-update") {
                // Two kinds of nothing: an empty app_answer replies as offline, so the check
                // fails, while a nullopt returned from this handler leaves the request waiting.
                if (!app_answer) return Reply::offline();
                return Reply::json(200, {{"data", *app_answer}});
            }
            // Other paths go to the test's own handler if it has set one; the app-update path
            // never reaches it.
            if (content_handler) return content_handler(path);
            return std::nullopt;
        };
    }

    // Stores data as the service's last answer.
    void store_answer(const QJsonObject& data) {
        serve_app_update(data);
        updates()->check_app_update();
        // Lets the reply be delivered. The comparison after it stops a test's checks from resting
        // on an answer that never arrived, though a failed assert leaves only this helper.
        run(100);
        ASSERT_EQ(updates()->app_update(), data);
    }

    // Empty means that the server cannot be reached, not that there is no update; for that, the
    // answer's update_available is false.
    std::optional<QJsonObject> app_answer;
    std::function<std::optional<Reply>(const QString&)> content_handler;
};
}  // namespace

TEST_F(AppUpdateTest, CardTextsFollowTheOfferAndWhetherItIsRequired) {
    struct Case {
        bool mandatory;
        qint64 size;
        QString notes;
        QString title;
        QString text;
    };
    const QString app = BuildInfo::APP_NAME;
    // 52,428,800 / 1,048,576 is 50. The last case, 1,572,864, is 1.5 MB and must round up to 2,
    // where cutting off the fraction would show 1.
    const std::vector<Case> cases{
        {false, 52'428'800, "Faster tables.", "Update available", app + " 2.0.0 (50 MB) is ready."},
        {true, 52'428'800, "", "Update required",
         "This version of " + app + " is no longer supported. " + app + " 2.0.0 (50 MB) is ready."},
        // Whole megabytes only, rounded.
        {false, 1'572'864, "", "Update available", app + " 2.0.0 (2 MB) is ready."},
    };
    for (const Case& c : cases) {
        store_answer(answer(true, c.mandatory, latest(BuildInfo::VERSION_CODE + 1, c.size, c.notes)));
        // Whether the update is required is told to the card by its constructor; the version, size
        // and notes come from the answer stored just before.
        AppUpdateCard card(c.mandatory);
        EXPECT_EQ(card.title_label()->text(), c.title);
        EXPECT_EQ(card.text_label()->text(), c.text);
        // A required update has no Later button at all, so later_button() is null there and must
        // be checked before use.
        EXPECT_EQ(card.later_button() == nullptr, c.mandatory);
        // The card is never shown, and isVisible() would be false for its children whatever their
        // state. isHidden() tells whether the label itself was hidden.
        EXPECT_EQ(card.notes_label()->isHidden(), c.notes.isEmpty());
        EXPECT_EQ(card.status_label()->text(), AppUpdateCard::KEPT);
        EXPECT_TRUE(card.bar()->isHidden());
    }
}

TEST_F(AppUpdateTest, BusyCardDiffersBetweenPhoneAndWindows) {
    store_answer(answer(true, false, latest(BuildInfo::VERSION_CODE + 1)));
    struct Case {
        bool windows;
        QString busy_text;
        bool busy_enabled;
    };
    // While a download runs, the phone's button only reports it and is disabled; on Windows the
    // same button stays enabled and cancels.
    for (const Case& c : {Case{false, AppUpdateCard::DOWNLOADING, false},
                          Case{true, AppUpdateCard::CANCEL_DOWNLOAD, true}}) {
        // Both flags are set before the card is made, so that it is built for the platform under
        // test.
        config()->desktop_edition = c.windows;
        config()->windows_platform = c.windows;
        AppUpdateCard card;
        // Busy, with no message: the card falls back to its own downloading text.
        card.show_state({true, {}});
        EXPECT_EQ(card.update_button()->text(), c.busy_text);
        EXPECT_EQ(card.update_button()->isEnabled(), c.busy_enabled);
        EXPECT_FALSE(card.later_button()->isEnabled());
        EXPECT_FALSE(card.bar()->isHidden());
        EXPECT_EQ(card.status_label()->text(), AppUpdateCard::DOWNLOADING_UPDATE);

        card.on_progress(0.426);
        // 0.426 is rounded to 43 percent; truncating would give 42.
        EXPECT_EQ(card.bar()->value(), 43);
        // At full progress the text changes to the file check, though the card has not yet been
        // told that the work is over.
        card.on_progress(1.0);
        EXPECT_EQ(card.status_label()->text(), AppUpdateCard::CHECKING_FILE);

        // A stopped download ends the busy state with its text, in the warning colour.
        const QString paused = "Download paused. Tap Update Now to continue where it stopped.";
        card.show_state({false, paused});
        EXPECT_EQ(card.update_button()->text(), AppUpdateCard::UPDATE_NOW);
        EXPECT_TRUE(card.update_button()->isEnabled());
        EXPECT_TRUE(card.later_button()->isEnabled());
        EXPECT_FALSE(card.bar()->isHidden());  // it got somewhere
        EXPECT_EQ(card.status_label()->text(), paused);
        EXPECT_EQ(card.status_label()->color(), UiKit::WARNING);
    }
}

// A Later click on a card outside the dialog must still put the update off in the service, besides
// raising the signal.
TEST_F(AppUpdateTest, LaterSnoozesAndRaisesLater) {
    store_answer(answer(true, false, latest(BuildInfo::VERSION_CODE + 1)));
    open(QStringLiteral("settings"));
    // The route change offered the dialog; put it off from a card of our own.
    AppUpdateCard card;
    int later = 0;
    QObject::connect(&card, &AppUpdateCard::later, [&later]() { ++later; });
    card.later_button()->click();
    EXPECT_EQ(later, 1);
    // This card does not belong to the dialog, so the dialog is closed by hand. The cast gives
    // null if it has already gone.
    if (auto* dialog = qobject_cast<AppUpdateDialog*>(updates()->app_update_dialog())) dialog->close();
    // Objects passed to deleteLater() live until the event loop handles their deletion; sending
    // those events here makes it happen before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An empty prompt means that the service has nothing to offer at the next route change: the
    // update is put off.
    EXPECT_EQ(updates()->app_prompt(), "");
}

// The dialog is embedded in the stage's scene through a proxy and not tied to one screen, which is
// why it can outlive a screen switch.
TEST_F(AppUpdateTest, DialogSitsOverTheScreensOneAtATimeUntilLater) {
    store_answer(answer(true, false, latest(BuildInfo::VERSION_CODE + 1)));
    open(QStringLiteral("settings"));
    auto* dialog = qobject_cast<AppUpdateDialog*>(updates()->app_update_dialog());
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->proxy(), nullptr);
    EXPECT_EQ(dialog->proxy()->zValue(), AppUpdateDialog::DEPTH);
    EXPECT_EQ(dialog->proxy()->scene(), services->router()->stage()->scene());
    // The dialog covers the whole stage, while its panel is narrower: 48 less than the portrait
    // width, and at most 620.
    EXPECT_EQ(dialog->size(), services->router()->stage()->content_size());
    EXPECT_EQ(dialog->panel()->width(), std::min(620, Router::PORTRAIT_SIZE.width() - 48));
    EXPECT_FALSE(dialog->card()->mandatory());

    // A second request while the dialog is up must keep the same object and not stack another over
    // it.
    updates()->show_app_update_dialog();
    EXPECT_EQ(updates()->app_update_dialog(), dialog);

    // A screen switch leaves it up.
    open(QStringLiteral("wallet"));
    EXPECT_EQ(updates()->app_update_dialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());

    dialog->card()->later_button()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Once the deferred deletion has run, the service must report no dialog instead of a dangling
    // pointer.
    EXPECT_EQ(updates()->app_update_dialog(), nullptr);
    // The same kind of route change that raised the dialog at first now does not, because Later
    // has put it off.
    open(QStringLiteral("history"));
    EXPECT_EQ(updates()->app_update_dialog(), nullptr);
}

// Each case opens the forced screen under a forced answer, changes the reply and presses Check
// again; the new answer alone decides whether the player may leave.
TEST_F(AppUpdateTest, CheckAgainStaysOrLeavesByTheAnswer) {
    struct Case {
        const char* name;
        std::optional<QJsonObject> reply;
        QString status;
        bool leaves;
    };
    const std::vector<Case> cases{
        {"no server", std::nullopt, AppUpdateScreen::OFFLINE, false},
        {"still forced", answer(true, true, latest(BuildInfo::VERSION_CODE + 1)), AppUpdateScreen::STILL_REQUIRED,
         false},
        {"no longer forced", answer(true, false, latest(BuildInfo::VERSION_CODE + 1)), "", true},
        // The same build as this one can't be required.
        {"forced but not newer", answer(true, true, latest(BuildInfo::VERSION_CODE)), "", true},
        // Flags are read as leniently as the start-up gate reads them.
        {"forced as a number",
         QJsonObject{{"update_available", 1}, {"force", 1}, {"latest", latest(BuildInfo::VERSION_CODE + 1)}},
         AppUpdateScreen::STILL_REQUIRED, false},
    };
    for (const Case& c : cases) {
        serve_app_update(answer(true, true, latest(BuildInfo::VERSION_CODE + 1)));
        open(QStringLiteral("app_update"));
        // Leaving destroys the screen, and a QPointer then turns null instead of dangling. The
        // this-> is needed because the new variable hides the method of the same name within its
        // own initialiser.
        QPointer<AppUpdateScreen> screen = this->screen<AppUpdateScreen>();
        ASSERT_NE(screen, nullptr) << c.name;
        EXPECT_EQ(services->router()->current, "app_update");
        EXPECT_TRUE(screen->card()->mandatory());

        // Changed only after the screen is open, so the opening still saw a forced answer and just
        // the button's request gets this one.
        app_answer = c.reply;
        screen->check_button()->click();
        // Read before the event loop runs again: the click itself must set this text, without
        // waiting for the reply.
        EXPECT_EQ(screen->status_label()->text(), AppUpdateScreen::CHECKING) << c.name;
        run(600);
        if (c.leaves) {
            // Leaving goes to the splash screen, not directly to the lobby, so the start-up path
            // is taken again.
            EXPECT_EQ(services->router()->current, "splash") << c.name;
        } else {
            EXPECT_EQ(services->router()->current, "app_update") << c.name;
            // The same object must still be there; a screen closed and opened again would have
            // lost its status text.
            ASSERT_EQ(this->screen<AppUpdateScreen>(), screen) << c.name;
            EXPECT_EQ(screen->status_label()->text(), c.status) << c.name;
            // After a failed or refused check the button must work again, or the player would be
            // stuck here.
            EXPECT_TRUE(screen->check_button()->isEnabled()) << c.name;
        }
    }
}

TEST_F(AppUpdateTest, BackOnTheForcedScreenDoesNothing) {
    serve_app_update(answer(true, true, latest(BuildInfo::VERSION_CODE + 1)));
    open(QStringLiteral("app_update"));
    auto* screen = this->screen<AppUpdateScreen>();
    ASSERT_NE(screen, nullptr);
    screen->on_back();
    // A switch started by on_back() would need time to finish; without this wait the route check
    // could pass too early.
    run(600);
    EXPECT_EQ(services->router()->current, "app_update");
    // Back must not raise the quit prompt here either.
    EXPECT_EQ(services->router()->quit_dialog(), nullptr);
}

TEST_F(AppUpdateTest, AForcedAnswerOpensTheForcedScreenAtTheNextScreenSwitch) {
    // Held without being acted on, as after a check made in a game.
    open(QStringLiteral("login"));
    store_answer(answer(true, true, latest(BuildInfo::VERSION_CODE + 1)));
    // Taking in a forced answer does not move the player by itself; only a screen switch acts on
    // it.
    EXPECT_EQ(services->router()->current, "login");
    // The prompt of the next switch must not be lost to the switch still running.
    open(QStringLiteral("lobby"));
    // Time for two switches: the one to the lobby, and the one to the forced screen that its
    // prompt asks for.
    run(600);
    EXPECT_EQ(services->router()->current, "app_update");
    EXPECT_NE(this->screen<AppUpdateScreen>(), nullptr);
}

TEST_F(AppUpdateTest, PanelListsTheAppRowEvenForAVersionThatIsNotNewer) {
    // Same version code as the running build, and notes of spaces only. The panel trims the notes,
    // so its text ends after "available."
    store_answer(answer(true, false, latest(BuildInfo::VERSION_CODE, 1000, "  ")));
    QWidget lobby;
    UpdatePanel panel(&lobby);
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.texts(), QStringList{"App update 2.0.0 available."});
    ASSERT_NE(panel.app_button(), nullptr);
    panel.app_button()->click();
    // The row depends on update_available, but the dialog also wants a newer version, so this
    // click opens nothing.
    EXPECT_EQ(updates()->app_update_dialog(), nullptr);

    // Newer: the same button opens the dialog.
    store_answer(answer(true, false, latest(BuildInfo::VERSION_CODE + 1)));
    // The existing panel follows the new answer without being made again, and now appends the
    // notes.
    EXPECT_EQ(panel.texts(), QStringList{"App update 2.0.0 available. Faster tables."});
    panel.app_button()->click();
    EXPECT_NE(updates()->app_update_dialog(), nullptr);
}

// A widget without a parent is a window of its own in Qt, so showing the panel before it is placed
// would open a stray one.
TEST_F(AppUpdateTest, APanelMadeBeforeItsLobbyHoldsItOpensNoWindowOfItsOwn) {
    store_answer(answer(true, false, latest(BuildInfo::VERSION_CODE + 1)));
    // The lobbies make the panel first and add it to their column after.
    auto* panel = new UpdatePanel;
    EXPECT_FALSE(panel->isVisible());
    // A null window handle shows that no native window was made for the panel, not merely that it
    // is out of sight.
    EXPECT_EQ(panel->windowHandle(), nullptr);
    QWidget lobby;
    auto* column = new QVBoxLayout(&lobby);
    // Adding to a layout that is installed on the lobby makes the lobby the panel's parent. From
    // here the lobby owns and deletes it, so the bare new needs no delete.
    column->addWidget(panel);
    lobby.show();
    run(50);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->row_count(), 1);
}

TEST_F(AppUpdateTest, PanelIsHiddenWithoutAppUpdateOrListedOffers) {
    // A catalog game with no release and no pack on the device has no offer.
    content_handler = [](const QString& path) -> std::optional<Reply> {
        if (path == "/client/catalog")
            return Reply::json(200, {{"data", QJsonArray{QJsonObject{{"code", "ping-pong"}, {"name", "Ping Pong"}}}}});
        if (path == "/client/content/ping-pong")
            return Reply::json(200, {{"data", QJsonObject{{"release", QJsonValue(QJsonValue::Null)}}}});
        return std::nullopt;
    };
    store_answer(answer(false, false, latest(BuildInfo::VERSION_CODE + 1)));
    QWidget lobby;
    UpdatePanel panel(&lobby);
    run(200);
    // These counts prove that the panel did ask about the catalog and the game; it is hidden
    // because of the answers, not because it never looked.
    EXPECT_EQ(sent("/client/catalog"), 1);
    EXPECT_EQ(sent("/client/content/ping-pong"), 1);
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(panel.row_count(), 0);
}

namespace {
const QJsonObject PING_PONG{{"code", "ping-pong"}, {"name", "Ping Pong"}};

// One game's current release, its package signed by the test key (or not).
QJsonObject content_reply(qint64 size, bool signed_by_test_key) {
    // The size is chosen by the caller and need not match the archive, so a test can pick the text
    // of the row. The hash and the manifest are the real ones of the built pack.
    const PackBuilder::Pack pack =
        PackBuilder::pack("ping-pong", "1.0.0", {{"gfx/ball.png", QByteArray("not really a png")}});
    // The manifest travels as text and not as a nested object: the signature is checked over its
    // exact bytes, which writing the JSON out again could change.
    QJsonObject package{{"sha256", Crypto::sha256_hex(pack.archive)},
                        {"size", size},
                        {"manifest_json", QString::fromUtf8(pack.manifest_json)},
                        {"signature", QJsonObject{{"value", signed_by_test_key ? pack.signature : QString("AAAA")},
                                                  {"key_id", PackBuilder::KEY_ID}}}};
    return {{"data", QJsonObject{{"release", QJsonObject{{"uuid", "rel-1"}, {"number", 1}}},
                                 {"package", package},
                                 {"download", QJsonObject{{"url", "http://127.0.0.1:1/pack.zip"}}}}}};
}

// Rebuilds the services so that they trust the test key; without it, packs signed by PackBuilder
// would be refused and no download offer could be tested.
class UpdatePanelOffersTest : public AppUpdateTest {
protected:
    void SetUp() override {
        // The base set-up must come first, since the steps below use its directory and replace its
        // services.
        AppUpdateTest::SetUp();
        // Trust the test key, as a deployment trusts its server's.
        QByteArray der = PackBuilder::signer().public_pem();
        // The environment file takes the key as one line of base64, so the PEM header, footer and
        // line breaks are removed.
        der.replace("-----BEGIN PUBLIC KEY-----", "").replace("-----END PUBLIC KEY-----", "").replace("\n", "");
        const QString env = dir.filePath("environment.cfg");
        QFile file(env);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[content]\ntrusted_keys=\"" + QByteArray(PackBuilder::KEY_ID) + ":" + der + "\"\n");
        // Closing writes out what is still buffered, so that the services made next read the
        // complete file.
        file.close();
        make_services(dev_features(), {}, env);
        // The stage belongs to the services just replaced, so the new one has to be shown.
        show_stage();
    }

    void serve_pack(qint64 size, bool valid) {
        content_handler = [size, valid](const QString& path) -> std::optional<Reply> {
            if (path == "/client/catalog") return Reply::json(200, {{"data", QJsonArray{PING_PONG}}});
            if (path == "/client/content/ping-pong") return Reply::json(200, content_reply(size, valid));
            return std::nullopt;
        };
        // This call is needed even though no app update is offered: it installs the handler that
        // passes other paths on to content_handler. With no app offer, the rows in the panel come
        // from game content alone.
        serve_app_update(answer(false, false, {}));
    }
};
}  // namespace

TEST_F(UpdatePanelOffersTest, DownloadOfferShowsItsSizeProgressAndFailure) {
    // 1,572,864 bytes is 1.5 MB. The panel keeps one decimal, where the app card rounds the same
    // size to 2 MB.
    serve_pack(1'572'864, true);
    QWidget lobby;
    UpdatePanel panel(&lobby);
    run(200);
    // Checked in the service first, so a failure here points to the offer and not to the panel's
    // text.
    ASSERT_EQ(updates()->content_packs()->offer("ping-pong").kind, ContentOffer::DOWNLOAD);
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.texts(), QStringList{"Ping Pong: new game content (1.5 MB)"});
    QPushButton* button = panel.game_button("ping-pong");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), UpdatePanel::UPDATE_GAME);
    EXPECT_TRUE(panel.bar("ping-pong")->isHidden());

    // The signal is raised by hand, without a download, to test the panel's side alone: 0.374
    // becomes 37 and the hidden bar appears.
    emit updates()->progress("ping-pong", 0.374);
    EXPECT_EQ(panel.bar("ping-pong")->value(), 37);
    EXPECT_FALSE(panel.bar("ping-pong")->isHidden());

    // Nothing listens on the pack's address: the apply fails with the
    // downloader's text, under the row and as a warning toast.
    button->click();
    run(2000);
    // Read again after the attempt, because the offer taken before it would not hold the error or
    // the busy flag as they are now.
    const ContentOffer after = updates()->content_packs()->offer("ping-pong");
    ASSERT_FALSE(after.error.isEmpty());
    EXPECT_FALSE(after.busy);
    EXPECT_EQ(panel.texts(), (QStringList{"Ping Pong: new game content (1.5 MB)", after.error}));
    // The row offers the update again after a failure, so the player can retry.
    EXPECT_EQ(panel.game_button("ping-pong")->text(), UpdatePanel::UPDATE_GAME);
    EXPECT_TRUE(panel.game_button("ping-pong")->isEnabled());
    QStringList toasts;
    for (QWidget* t : services->router()->toasts())
        for (const KitLabel* l : t->findChildren<KitLabel*>()) toasts << l->text();
    EXPECT_TRUE(toasts.contains(after.error)) << toasts.join(" | ").toStdString();
}

TEST_F(UpdatePanelOffersTest, RefusedPackIsListedWithItsReason) {
    serve_pack(1000, false);
    QWidget lobby;
    UpdatePanel panel(&lobby);
    run(200);
    const ContentOffer offer = updates()->content_packs()->offer("ping-pong");
    ASSERT_EQ(offer.kind, ContentOffer::INVALID);
    EXPECT_FALSE(panel.isHidden());
    // The row puts the reason in brackets and adds its own full stop, so one at the end of the
    // error is cut: "Bad signature." becomes "(Bad signature)."
    QString reason = offer.error;
    if (reason.endsWith('.')) reason.chop(1);
    EXPECT_EQ(panel.texts(), QStringList{"Ping Pong: an update was refused (" + reason +
                                         "). Your current game keeps working."});
    EXPECT_EQ(UpdatePanel::invalid_row_text("Ping Pong", "Bad signature."),
              "Ping Pong: an update was refused (Bad signature). Your current game keeps working.");
    // A refused pack gets a row but no button, so the player has no way to apply it.
    EXPECT_EQ(panel.game_button("ping-pong"), nullptr);
}

namespace {

const QString MARKUP = QStringLiteral("<b>x</b><img src=\"/etc/hosts\">");

// What widgets under root show of text that carries markup: each label that
// holds it must show it as it stands, and no tooltip may hold it as markup.
// Returns how many labels hold it.
int labels_showing_markup(QWidget* root) {
    // Counts the labels found so that callers can demand some; with none on show the checks in the
    // loop would pass without testing anything.
    int holding = 0;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    // findChildren() returns descendants only, so the root is added to have its own text and
    // tooltip checked.
    all.prepend(root);
    for (QWidget* w : all) {
        if (auto* label = qobject_cast<QLabel*>(w); label && label->text().contains(MARKUP)) {
            ++holding;
            // A QLabel left at its default format guesses from the text and would render these
            // tags; plain text has to be set explicitly.
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
        // Tooltips have no format setting and treat text that looks like markup as rich text, so
        // raw tags must not get into them at all.
        EXPECT_FALSE(w->toolTip().contains(QStringLiteral("<b>"))) << w->toolTip().toStdString();
    }
    return holding;
}

}  // namespace

// Text from the server (an update's name and notes, a game's name, a key id
// inside a refusal) is shown as text, in every place that shows it.
TEST_F(UpdatePanelOffersTest, ServerTextWithMarkupIsShownAsItStands) {
    // The markup sits in both the version name and the notes, which the card shows in separate
    // labels; hence at least two are expected.
    QJsonObject offer = latest(BuildInfo::VERSION_CODE + 1, 52'428'800, "Notes " + MARKUP);
    offer["version_name"] = "2.0 " + MARKUP;

    {
        // Names the part in failure messages, as the four parts share one test. The braces also
        // destroy each part's widgets before the next begins.
        SCOPED_TRACE("update card and panel");
        store_answer(answer(true, false, offer));
        AppUpdateCard card(false);
        EXPECT_GE(labels_showing_markup(&card), 2);
        QWidget lobby;
        UpdatePanel panel(&lobby);
        run(100);
        EXPECT_GE(labels_showing_markup(&panel), 1);
    }
    {
        SCOPED_TRACE("update dialog");
        open(QStringLiteral("settings"));
        auto* dialog = qobject_cast<AppUpdateDialog*>(updates()->app_update_dialog());
        ASSERT_NE(dialog, nullptr);
        EXPECT_GE(labels_showing_markup(dialog), 2);
        // Later closes this dialog, so that it is not still up when the next part forces the
        // update screen.
        dialog->card()->later_button()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    {
        SCOPED_TRACE("forced update screen");
        serve_app_update(answer(true, true, offer));
        open(QStringLiteral("app_update"));
        auto* screen = this->screen<AppUpdateScreen>();
        ASSERT_NE(screen, nullptr);
        run(300);
        EXPECT_GE(labels_showing_markup(screen), 2);
    }
    {
        SCOPED_TRACE("a refused pack of a game named with markup");
        const QJsonObject named{{"code", "ping-pong"}, {"name", "Ping " + MARKUP}};
        content_handler = [named](const QString& path) -> std::optional<Reply> {
            if (path == "/client/catalog") return Reply::json(200, {{"data", QJsonArray{named}}});
            // An unsigned pack is served so that the offer becomes a refusal, a row that shows the
            // game's name from the server next to the reason.
            if (path == "/client/content/ping-pong") return Reply::json(200, content_reply(1000, false));
            return std::nullopt;
        };
        serve_app_update(answer(false, false, {}));
        QWidget lobby;
        UpdatePanel panel(&lobby);
        run(200);
        ASSERT_EQ(updates()->content_packs()->offer("ping-pong").kind, ContentOffer::INVALID);
        EXPECT_GE(labels_showing_markup(&panel), 1);
    }
}

TEST_F(UpdatePanelOffersTest, DesktopPanelFetchesNoPacks) {
    serve_pack(1000, true);
    // Set before the panel is made. A valid pack is on offer, so the hidden panel and the zero
    // requests can only come from the desktop edition.
    config()->desktop_edition = true;
    QWidget lobby;
    UpdatePanel panel(&lobby);
    run(200);
    EXPECT_EQ(sent("/client/catalog"), 0);
    EXPECT_TRUE(panel.isHidden());
}

// Builds up real packs on the device and then serves releases that call for going back, to see
// that such offers exist in the service but get no row.
TEST_F(UpdatePanelOffersTest, RollbackAndResetOffersAreNeverListed) {
    ContentPacks* packs = updates()->content_packs();
    // Installs a pack of files for code as release uuid; its archive's hash.
    auto install = [&](const QString& code, const QString& uuid, const QByteArray& data) {
        // The version ends in the last character of the uuid, so "rel-2" is packed as 1.0.2.
        const PackBuilder::Pack pack = PackBuilder::pack(code, "1.0." + uuid.right(1), {{"gfx/ball.png", data}});
        // The store's install takes the parsed manifest, which is what verification returns; the
        // test key trusted in SetUp lets it pass.
        const PackageVerifier::Result checked =
            PackageVerifier::verify_manifest(pack.manifest_json, pack.signature, PackBuilder::KEY_ID, code);
        EXPECT_TRUE(checked.ok) << checked.error.toStdString();
        const QString zip = dir.filePath(uuid + ".zip");
        QFile f(zip);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pack.archive);
        // Closed before installing, so the store reads the whole archive from disk.
        f.close();
        const ContentResult r = packs->store()->install(code, {{"uuid", uuid}, {"number", 1}}, checked.manifest, zip);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return Crypto::sha256_hex(pack.archive);
    };
    // rel-2 is installed over rel-1, and the server then names rel-1 with this same hash as
    // current. The device still has that pack, so the offer is a rollback and not a download.
    const QString first = install("ping-pong", "rel-1", "first");
    install("ping-pong", "rel-2", "second");
    // Installed here while the server answers that the game has no release, which makes the offer
    // a reset.
    install("spin-wheel-12", "rel-9", "only");
    // In a game the service holds the safe offers back, so they stay in the list.
    packs->set_current_game("ping-pong");

    content_handler = [first](const QString& path) -> std::optional<Reply> {
        if (path == "/client/catalog")
            return Reply::json(200, {{"data", QJsonArray{PING_PONG, QJsonObject{{"code", "spin-wheel-12"}}}}});
        if (path == "/client/content/ping-pong")
            return Reply::json(200, {{"data", QJsonObject{{"release", QJsonObject{{"uuid", "rel-1"}, {"number", 1}}},
                                                          {"package", QJsonObject{{"sha256", first}, {"size", 10}}}}}});
        if (path == "/client/content/spin-wheel-12")
            return Reply::json(200, {{"data", QJsonObject{{"release", QJsonValue(QJsonValue::Null)}}}});
        return std::nullopt;
    };
    serve_app_update(answer(false, false, {}));
    QWidget lobby;
    UpdatePanel panel(&lobby);
    run(200);
    // Both offers must really exist; otherwise an empty panel would prove nothing about how it
    // filters them.
    ASSERT_EQ(packs->offer("ping-pong").kind, ContentOffer::ROLLBACK);
    ASSERT_EQ(packs->offer("spin-wheel-12").kind, ContentOffer::RESET);
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(panel.row_count(), 0);
}

namespace {
// The card over real HTTP to a local server whose installer answers late.
class AppUpdateLiveTest : public LiveScreenTest {};
}  // namespace

TEST_F(AppUpdateLiveTest, WindowsCancelStopsTheDownloadAndSaysItIsPaused) {
    // The card has a cancel button only on Windows, so the flags are set before it is made.
    config()->desktop_edition = true;
    config()->windows_platform = true;
    server->app_update().set_offer(DevAppUpdate::Offer::Optional, BuildInfo::VERSION_CODE + 1);
    DevFault slow;
    // The trailing star matches whatever follows the installer's path, so the fault does not
    // depend on the file's name.
    slow.path = QString(DevAppUpdate::INSTALLER_PATH) + "*";
    slow.kind = DevFault::Kind::Delay;
    // Long enough that the download cannot finish before it is cancelled, and sticky so that a
    // repeated request is held back as well.
    slow.delay_ms = 120'000;
    slow.sticky = true;
    server->add_fault(slow);
    // The result has two layers: the optional shows that the check finished in time, and the
    // object in it must not be empty, or there would be no offer to download.
    const std::optional<QJsonObject> answer = drive(services->updates()->check_app_update(), *clock, WAIT_MS, true);
    ASSERT_TRUE(answer && !answer->isEmpty());

    AppUpdateCard card;
    card.update_button()->click();
    // The click only starts the download, so the test waits for the service to report it before
    // reading the card.
    ASSERT_TRUE(wait_until([]() { return Updates::instance()->app_state().busy; }));
    EXPECT_EQ(card.update_button()->text(), AppUpdateCard::CANCEL_DOWNLOAD);
    EXPECT_TRUE(card.update_button()->isEnabled());
    EXPECT_FALSE(card.later_button()->isEnabled());

    // The same button now cancels. The service has to leave the busy state, and the card then
    // offers to continue instead of reporting a failure.
    card.update_button()->click();
    ASSERT_TRUE(wait_until([]() { return !Updates::instance()->app_state().busy; }));
    EXPECT_EQ(card.status_label()->text(), "Download paused. Tap Update Now to continue where it stopped.");
    EXPECT_EQ(card.update_button()->text(), AppUpdateCard::UPDATE_NOW);
    EXPECT_TRUE(card.later_button()->isEnabled());
}
