#pragma once

#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "engine/keychain.h"
#include "engine/stage.h"
#include "image_gap.h"
#include "services/app_config.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/services.h"
#include "services/session.h"
#include "ui/paint_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

// The app against a seeded local game server on one manual clock, its window
// photographed at several device scales with every kept picture in use and
// then with none (painted straight), at the same moment.
class PictureProofFixture : public ::testing::Test {
protected:
    static constexpr quint64 SEED = 20270101;
    static constexpr qint64 BETTING_MS = 12000;
    static constexpr qint64 LOCK_MS = 3000;
    static constexpr auto PLAYER = "demo";
    static constexpr auto PASSWORD = "demo-pass-1234";
    // Window pixels per layout pixel: the app's own small windows (720x405
    // and 972x546 for a 1280x720 layout), the layout itself, 1920x1080, 2560x1440.
    static inline const std::vector<double> SCALES{0.5625, 0.76, 1.0, 1.5, 2.0};
    // Direct painting and a copy of the same painting differ by rounding
    // at antialiased edges only.
    static constexpr int TOLERANCE = 32;

    void SetUp() override {
        qputenv(Keychain::DISABLE_ENV, "1");
        clock = std::make_unique<Clock>(Clock::Mode::Manual);
    }
    void TearDown() override {
        PaintCache::set_keeping(true);
        services.reset();
        server.reset();
        clock.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qunsetenv(Keychain::DISABLE_ENV);
    }

    void start(bool desktop) {
        DevServerConfig config;
        config.accounts = {DevAccount{PLAYER, PASSWORD, "player", "Asha Verma", 1000000}};
        config.set_schedule_for_all(DevSchedule{BETTING_MS, LOCK_MS});
        config.random_seed = SEED;
        server = std::make_unique<DevServer>(config, clock.get());
        ASSERT_TRUE(server->listen(0));
        Services::Options o;
        o.config.data_dir = dir.path();
        o.config.features.dev_server = true;
        o.config.features.debug_build = true;
        if (desktop) o.config.args = QStringList{QStringLiteral("--desktop")};
        services = std::make_unique<Services>(o);
        services->fx()->set_quality(Fx::HIGH);
        ASSERT_EQ(services->config()->set_base_url(server->base_url()), "");
    }

    void sign_in() {
        auto done = std::make_shared<std::optional<QString>>();
        [](QCoro::Task<QString> t, std::shared_ptr<std::optional<QString>> out) -> QCoro::Task<> {
            *out = co_await std::move(t);
        }(services->session()->sign_in(PLAYER, PASSWORD), done);
        ASSERT_TRUE(frames_until([&] { return done->has_value(); }, 60000)) << "sign-in did not finish";
        ASSERT_EQ(done->value(), "");
    }

    // One displayed frame with the event loop run before it, as a window has.
    void frame() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clock->advance_with_events(Clock::FRAME_MS);
    }
    void frames(qint64 ms) {
        for (qint64 t = 0; t < ms; t += Clock::FRAME_MS) frame();
    }
    bool frames_until(const std::function<bool()>& pred, qint64 max_ms) {
        for (qint64 t = 0; t <= max_ms; t += Clock::FRAME_MS) {
            if (pred()) return true;
            frame();
        }
        return pred();
    }

    Stage* stage() const { return services->router()->stage(); }

    // The window at layout size times scale, laid out, nothing of the round moving.
    void size_window(double scale) {
        const QSize base = stage()->base_size();
        stage()->resize(QSize(int(std::lround(base.width() * scale)), int(std::lround(base.height() * scale))));
        stage()->show();
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // A picture kept of a turning face is copied turned, and a copy at a
    // fraction of a pixel: its edges are resampled where direct painting
    // lays them down anew, by up to half a thin line's contrast. Averaged over
    // a few device pixels that washes out; a picture shown at the wrong
    // size, place or turn does not.
    static constexpr int COARSE = 4;
    static QImage coarse(const QImage& image) {
        return image.scaled(std::max(1, image.width() / COARSE), std::max(1, image.height() / COARSE),
                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    QImage grab() const { return stage()->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

    struct Proof {
        double scale = 0;
        int gap = 0;
    };

    // At every scale: the window twice with its kept pictures (the second
    // copies what the first kept) and once painted straight.
    std::vector<Proof> prove(const QString& surface, const QString& moment) {
        std::vector<Proof> out;
        for (double scale : SCALES) {
            size_window(scale);
            PaintCache::set_keeping(true);
            grab();
            const QImage kept = grab();
            PaintCache::set_keeping(false);
            const QImage straight = grab();
            PaintCache::set_keeping(true);
            const int gap = max_channel_gap(coarse(kept), coarse(straight));
            out.push_back({scale, gap});
            if (gap > TOLERANCE) keep_evidence(surface, moment, scale, kept, straight);
            EXPECT_LE(gap, TOLERANCE) << surface.toStdString() << " " << moment.toStdString() << " at scale " << scale
                                      << ": kept and straight pictures differ";
        }
        size_window(1.0);
        std::string row = "proof " + surface.toStdString() + " " + moment.toStdString() + ":";
        for (const Proof& p : out) row += " " + QString::number(p.scale).toStdString() + "=" + std::to_string(p.gap);
        std::printf("%s\n", row.c_str());
        return out;
    }

    static void keep_evidence(const QString& surface, const QString& moment, double scale, const QImage& kept,
                              const QImage& straight) {
        const QString folder = QDir::temp().filePath(QStringLiteral("mirovel-picture-proof"));
        QDir().mkpath(folder);
        const QString stem = QStringLiteral("%1/%2-%3-%4").arg(folder, surface, moment, QString::number(scale));
        kept.save(stem + QStringLiteral("-kept.png"));
        straight.save(stem + QStringLiteral("-straight.png"));
        // Where they differ, and by how much, for a look.
        QImage marks(kept.size(), QImage::Format_RGB32);
        QRect box;
        int count = 0;
        for (int y = 0; y < kept.height() && kept.size() == straight.size(); ++y)
            for (int x = 0; x < kept.width(); ++x) {
                const QRgb a = kept.pixel(x, y), b = straight.pixel(x, y);
                const int g = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                marks.setPixel(x, y, qRgb(std::min(255, 4 * g), 0, 0));
                if (g > TOLERANCE) {
                    box |= QRect(x, y, 1, 1);
                    ++count;
                }
            }
        marks.save(stem + QStringLiteral("-gap.png"));
        std::printf("%d pixels apart within (%d,%d %dx%d); pictures in %s-{kept,straight,gap}.png\n", count, box.x(),
                    box.y(), box.width(), box.height(), qPrintable(stem));
    }

    QTemporaryDir dir;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<DevServer> server;
    std::unique_ptr<Services> services;
};
