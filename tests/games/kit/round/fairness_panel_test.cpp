/*
 * Checks how a round's fairness record is turned into text rows, a verdict with a tone, and a
 * dialog on the game screen. The plain tests pass parsed JSON straight to the static functions of
 * GameSceneBase. The fixture tests open a screen, script the reply to the "/fairness" request, and
 * read the dialog's widgets by object name. They share one valid record, and each test changes its
 * own copy. Replies arrive only while run() turns, and widgets dropped with a deferred delete must
 * be flushed before they are looked for.
 */
#include "games/kit/screen/scene_fixture.h"

#include "core/fair_verifier.h"

#include <QLabel>
#include <QPushButton>

namespace {

using Rows = QList<QPair<QString, QString>>;

class FairnessPanelTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        set_round(round_json("r1", 1, "open", T0, T0 + 600000, T0 + 700000));
    }
    // Searches the whole screen, not just the dialog, so a label left anywhere is found, including
    // one still waiting for its deferred delete.
    QStringList texts(const char* name) const {
        QStringList out;
        for (QLabel* l : screen->findChildren<QLabel*>(QLatin1String(name))) out << l->text();
        return out;
    }
};

// Seed and hash belong together, and result 6 follows from this seed with the client seed, nonce
// and outcomes in fair_record(). Changing one of them alone can turn the verified verdict into a
// failure.
const QString SEED = QStringLiteral("seed-alpha");
const QString SEED_HASH = QStringLiteral("ba316cd7abc9b7dc6f5cec2defbf1cc58860fda6c517901400c681b729c1e5d8");

QJsonObject fair_record() {
    QJsonArray outcomes;
    // Outcomes are the strings "1" to "12", the same form as the winning outcome "6".
    for (int i = 1; i <= 12; ++i) outcomes.append(QString::number(i));
    return {{"winner_mode", "fair"},         {"winning_outcome", "6"},
            {"server_seed_hash", SEED_HASH}, {"server_seed_reveal", SEED},
            {"client_seed", "client-1"},     {"nonce", 7},
            {"verification", QJsonObject{{"outcomes", outcomes}}},
            {"note", "Checked by the server too."}};
}

}  // namespace

TEST(FairnessRows, ShowsTheRecord) {
    EXPECT_EQ(GameSceneBase::fairness_base_rows(FairnessRecord::parse(fair_record())),
              Rows({{"Mode", "Fair"},
                    {"Result", "6"},
                    {"Seed commitment", QString::fromUtf8("ba316cd7ab\u202629c1e5d8")},
                    {"Revealed seed", "seed-alpha"},
                    {QString::fromUtf8("Client seed \u00b7 nonce"), QString::fromUtf8("client-1 \u00b7 7")}}));

    // A round without a result yet: a null mode, no outcome and no revealed seed each need their
    // own placeholder text.
    QJsonObject pending{{"winner_mode", QJsonValue::Null}, {"server_seed_hash", "abc"}};
    const Rows rows = GameSceneBase::fairness_base_rows(FairnessRecord::parse(pending));
    EXPECT_EQ(rows[0].second, "Pending");
    EXPECT_EQ(rows[1].second, QString::fromUtf8("\u2014"));
    EXPECT_EQ(rows[3].second, "after result");
    // A mode without a label of its own is made readable from its raw name.
    EXPECT_EQ(GameSceneBase::fairness_base_rows(FairnessRecord::parse({{"winner_mode", "house_edge_mode"}}))[0].second, "House Edge Mode");
    EXPECT_EQ(GameSceneBase::shorten(QString(20, 'x')), QString(20, 'x'));
    // 21 characters is the first length that is cut: the first 10 and last 8 stay, and "abc"
    // between them gives way to the ellipsis. The 20 characters above stay whole.
    EXPECT_EQ(GameSceneBase::shorten("0123456789abcdefghijK"), QString::fromUtf8("0123456789\u2026defghijK"));
}

TEST(FairnessRows, Verdicts) {
    using Tone = GameSceneBase::Tone;
    auto verdict = [](const QJsonObject& f) { return GameSceneBase::fairness_verdict(FairVerifier::verify(FairnessRecord::parse(f))); };
    EXPECT_EQ(verdict(fair_record()),
              qMakePair(QStringLiteral("Verified on this device: seed matches its commitment and re-derives result 6."),
                        Tone::SUCCESS));
    QJsonObject forged = fair_record();
    // As long as a real hash but not the seed's. The draw still derives 6, the recorded result, so
    // the commitment alone is enough to fail the check.
    forged["server_seed_hash"] = QString(64, 'a');
    EXPECT_EQ(verdict(forged), qMakePair(QStringLiteral("Device check FAILED: derived 6."), Tone::DANGER));
    QJsonObject hidden = fair_record();
    hidden.remove("server_seed_reveal");
    // A seed not yet revealed can't be checked, which is no failure, so the tone is muted and not
    // danger.
    EXPECT_EQ(verdict(hidden), qMakePair(FairVerifier::NOT_REVEALED, Tone::MUTED));
    QJsonObject other = fair_record();
    // The seed still matches its hash, but in this mode the result isn't claimed to follow from
    // it, so the verdict falls short of success.
    other["winner_mode"] = "manual";
    EXPECT_EQ(verdict(other), qMakePair("Seed matches its commitment. " + FairVerifier::NOT_FAIR_MODE, Tone::MUTED));
}

TEST_F(FairnessPanelTest, LoadsTheRecordIntoThePanel) {
    open();
    QString asked;
    override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        // Everything else is answered as usual, so the screen's own polling goes on undisturbed.
        if (!r.path.endsWith("/fairness")) return as_usual();
        asked = r.path;
        return ScriptedReply{200, fair_record()};
    };
    // The space and slash must reach the server as %20 and %2F; a bare slash would split the id
    // into two path segments.
    screen->show_fairness("r 1/x");
    ASSERT_TRUE(screen->fairness_dialog());
    EXPECT_EQ(texts("fairness_loading"), QStringList({QString::fromUtf8("Loading\u2026")}));
    run(200);
    EXPECT_EQ(asked, "/games/spin-wheel-12/rounds/r%201%2Fx/fairness");
    // The loading label is removed by a deferred delete, so without this flush it could still be
    // found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(texts("fairness_loading").isEmpty());
    EXPECT_EQ(screen->fairness_dialog()->findChildren<QWidget*>("fairness_row").size(), 5);
    ASSERT_EQ(texts("fairness_verdict").size(), 1);
    EXPECT_TRUE(texts("fairness_verdict")[0].startsWith("Verified on this device"));
    EXPECT_EQ(texts("fairness_note"), QStringList({"Checked by the server too."}));

    auto* close = screen->fairness_dialog()->findChild<QPushButton*>("fairness_close");
    ASSERT_TRUE(close);
    close->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(screen->fairness_dialog());
}

TEST_F(FairnessPanelTest, ErrorsAndAPanelClosedEarly) {
    open();
    bool held = true;
    override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        if (!r.path.endsWith("/fairness")) return as_usual();
        // held is captured by reference, so the test can switch from silence to the 404 without
        // replacing the handler.
        return held ? hold() : std::optional<ScriptedReply>(ScriptedReply{404, QJsonObject{{"message", "No such round."}}});
    };
    screen->show_fairness("r1");
    // A QPointer turns null when the dialog is destroyed, so the delete below is harmless even if
    // it has already gone.
    QPointer<Modal> first = screen->fairness_dialog();
    run(200);
    delete first.data();  // closed before the reply
    held = false;
    run(200);
    // With its dialog gone, the first request may leave neither a verdict nor an error on the
    // screen.
    EXPECT_TRUE(texts("fairness_verdict").isEmpty());
    EXPECT_TRUE(texts("fairness_error").isEmpty());

    screen->show_fairness("r1");
    run(200);
    EXPECT_EQ(texts("fairness_error").size(), 1);
    EXPECT_FALSE(texts("fairness_error")[0].isEmpty());
    // A failed load must still leave the player a way out of the dialog.
    EXPECT_TRUE(screen->fairness_dialog()->findChild<QPushButton*>("fairness_close"));
}
