#include "signing_server_fixture.h"
#include "pack_builder.h"
#include "trusted_environment.h"
#include "wav_bytes.h"

#include "services/content_packs.h"
#include "services/content_store.h"
#include "services/fx.h"
#include "services/game_registry.h"
#include "services/router.h"
#include "engine/audio_voice.h"
#include "services/sfx.h"
#include "services/updates.h"

#include <QBuffer>
#include <QImage>
#include <QWidget>

namespace {

const QString GAME = "spin-wheel-12";

QByteArray png(QRgb colour) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The whole app's services against the local server: the update service's
// content half fetches, checks and installs the server's packs, and the
// image service draws from the open game's pack.
class ContentPackServerTest : public SigningServerFixture {
protected:
    static constexpr QRgb FIRST = 0xffd03030;
    static constexpr QRgb SECOND = 0xff3070d0;

    void SetUp() override {
        SigningServerFixture::SetUp();
        environment = write_trusting_environment(dir.filePath("environment.cfg"), DevContent::KEY_ID,
                                                 PackBuilder::signer().public_der());
        ASSERT_FALSE(environment.isEmpty());
        make_services();
        GameRegistry::set_screen(GAME, []() -> QWidget* { return new QWidget; });
        sign_in();
    }
    void TearDown() override {
        GameRegistry::reset();
        SigningServerFixture::TearDown();
    }

    Updates* updates() const { return services->updates(); }
    ContentPacks* packs() const { return updates()->content_packs(); }
    ContentStore* store() const { return packs()->store(); }

    void open_game() {
        services->router()->open_game(GAME);
        clock->advance(1000);
        ASSERT_EQ(updates()->current_game(), GAME);
    }
    void to_lobby() {
        services->router()->go("lobby");
        clock->advance(1000);
        ASSERT_EQ(updates()->current_game(), "");
    }
    void refresh() { ASSERT_TRUE(run_void(packs()->refresh())); }
    QRgb badge() const {
        const QImage image = services->fx()->tex("badge");
        return image.isNull() ? 0 : image.pixel(0, 0);
    }
    // The clip the sound service starts for the key.
    std::shared_ptr<const AudioClip> played(const QString& key) {
        Sfx* sfx = services->sfx();
        std::vector<int> before;
        for (int i = 0; i < Sfx::VOICES; ++i) before.push_back(sfx->voice(i)->plays);
        sfx->play(key);
        for (int i = 0; i < Sfx::VOICES; ++i)
            if (sfx->voice(i)->plays != before[size_t(i)]) return sfx->voice(i)->clip();
        return nullptr;
    }
    void settle() {
        for (qint64 t = 0; api()->pending_waits() > 0 && t < WAIT_MS; t += Clock::FRAME_MS)
            clock->advance_with_events(Clock::FRAME_MS);
    }
};

}  // namespace

TEST_F(ContentPackServerTest, OfferedPackIsInstalledAndDrawnThenARollbackRestoresThePreviousOne) {
    ASSERT_NE(updates(), nullptr);
    ASSERT_NE(packs(), nullptr);
    const DevContent::Pack first =
        server->content().publish(GAME, "Spin Wheel 12", "1.0.0", {{"gfx/badge.png", png(FIRST)}});
    to_lobby();
    refresh();
    ASSERT_EQ(packs()->offer(GAME).kind, ContentOffer::DOWNLOAD);
    auto r = run(updates()->content_packs()->apply(GAME));
    ASSERT_TRUE(r && r->ok) << (r ? r->error.toStdString() : "never finished");

    open_game();
    EXPECT_TRUE(updates()->has_content());
    EXPECT_EQ(badge(), FIRST);
    // What the pack lacks comes from the packaged images.
    const QImage packaged(Fx::GFX_DIR + "coin.png");
    ASSERT_FALSE(packaged.isNull());
    EXPECT_EQ(services->fx()->tex("coin"), packaged);

    // A second release, installed from the lobby, replaces what the game draws.
    to_lobby();
    EXPECT_EQ(badge(), 0u);  // no pack outside games, and nothing packaged by that name
    server->content().publish(GAME, "Spin Wheel 12", "2.0.0",
                              {{"gfx/badge.png", png(SECOND)}, {"gfx/coin.png", png(SECOND)}, {"sfx/win.wav", wav_bytes()}});
    refresh();
    r = run(packs()->apply(GAME));
    ASSERT_TRUE(r && r->ok) << (r ? r->error.toStdString() : "never finished");
    open_game();
    EXPECT_EQ(badge(), SECOND);
    EXPECT_EQ(services->fx()->tex("coin").pixel(0, 0), SECOND);
    const auto pack_win = packs()->content_stream("sfx/win");
    ASSERT_TRUE(pack_win);
    EXPECT_EQ(played("win"), pack_win);

    // The server steps back to the first pack while the game is open: the
    // rollback waits for the lobby, needs no download and is drawn at once.
    const qsizetype downloads = server->content().downloads.size();
    DevContent::Pack again = first;
    again.uuid = first.uuid + "-again";
    server->content().publish_raw(GAME, "Spin Wheel 12", again);
    refresh();
    EXPECT_EQ(packs()->offer(GAME).kind, ContentOffer::ROLLBACK);
    EXPECT_EQ(badge(), SECOND);
    to_lobby();
    EXPECT_TRUE(packs()->offers().isEmpty());
    EXPECT_EQ(store()->active(GAME).sha256, first.sha256);
    open_game();
    EXPECT_EQ(badge(), FIRST);
    EXPECT_EQ(services->fx()->tex("coin"), packaged);
    ASSERT_TRUE(services->sfx()->builtin("win"));
    EXPECT_EQ(played("win"), services->sfx()->builtin("win"));
    EXPECT_EQ(server->content().downloads.size(), downloads);

    // Back in the lobby the server's release is the pack in force.
    to_lobby();
    refresh();
    EXPECT_TRUE(packs()->offers().isEmpty());
    settle();
    QStringList statuses;
    for (const QJsonObject& a : server->content().acks) statuses << a.value("status").toString();
    EXPECT_EQ(statuses, (QStringList{"downloaded", "activated", "downloaded", "activated", "rolled_back"}));
    ASSERT_FALSE(server->content().reports.isEmpty());
    EXPECT_EQ(server->content().reports.last().value("content").toObject(), (QJsonObject{{GAME, "1.0.0"}}));
}
