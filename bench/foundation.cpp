// Foundation costs, each as a ratio to a reference measured in the same run:
//  1. one Stage frame of a painted 1280x720 screen scaled to 1920x1080,
//     against drawing the same screen unscaled;
//  2. one Api.get_json round trip on loopback, against a bare
//     QNetworkAccessManager GET of the same URL.
#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "services/api.h"
#include "services/services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

namespace {

// A screen like a game's: a painted wheel of 12 segments and two controls.
class WheelScreen : public QWidget {
public:
    // The stretch takes the spare height, so both buttons sit at the bottom edge, outside the
    // painted wheel's code but inside the measured frame.
    WheelScreen() {
        auto* box = new QVBoxLayout(this);
        box->addStretch();
        box->addWidget(new QPushButton("Undo"), 0, Qt::AlignLeft);
        box->addWidget(new QPushButton("Place bet"), 0, Qt::AlignRight);
        // Equal to the stage's base size and to the `plain` image below, so the unscaled frame is
        // the same screen at one pixel per unit.
        resize(1280, 720);
    }

protected:
    // Nothing is kept between calls: gradient, pens, fonts and all twelve segments are set up
    // again on each paint, so every run of this handler costs the same work.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient bg(0, 0, 0, height());
        bg.setColorAt(0, QColor("#1b0f33"));
        bg.setColorAt(1, QColor("#07040f"));
        p.fillRect(rect(), bg);
        const QPointF c(width() / 2.0, height() / 2.0);
        const double r = 300;
        const QColor colors[] = {QColor("#b3122a"), QColor("#1f47c2"), QColor("#0f8a4a"), QColor("#6d24b8")};
        for (int i = 0; i < 12; ++i) {
            // Twelve is a multiple of four, so neighbours differ even where the ring closes:
            // segment 11 takes colour 3 and segment 0 takes colour 0.
            p.setBrush(colors[i % 4]);
            p.setPen(QPen(QColor("#f5d27a"), 3));
            // drawPie counts sixteenths of a degree, anticlockwise from three o'clock. Segment 0
            // spans 75 to 105 degrees, centred at the top; segment 1 spans 45 to 75, so the
            // numbers run clockwise.
            p.drawPie(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), (90 - 15 - i * 30) * 16, 30 * 16);
            // Clockwise angle from the top, in radians, matching the segment centres. For i = 3 it
            // is a quarter turn, which puts the label "4" 225 pixels right of the centre.
            const double a = i * M_PI / 6;
            p.setPen(Qt::white);
            p.setFont(QFont("DejaVu Sans", 28, QFont::Bold));
            p.drawText(QRectF(c.x() + std::sin(a) * r * 0.75 - 30, c.y() - std::cos(a) * r * 0.75 - 20, 60, 40),
                       Qt::AlignCenter, QString::number(i + 1));
        }
    }
};

// Mean time of one call in microseconds over `n` calls, which must be above zero. 120,000,000 ns
// over 60 calls gives 2000. Being a mean, it includes any slow outlier.
template <typename F>
double per_call_us(int n, F&& fn) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) fn();
    return t.nsecsElapsed() / 1000.0 / n;
}

// Each request is awaited before the next starts, so one is in flight at a time, as with `bare` in
// main. A failed request is printed but still counts towards the time. `done` must outlive the
// coroutine.
QCoro::Task<> api_loop(int n, bool* done) {
    for (int i = 0; i < n; ++i) {
        const QString path = QStringLiteral("/wallet/balance");
        ApiResult r = co_await Api::instance()->get_json(path);
        if (!r.ok) std::fprintf(stderr, "request failed: %s\n", qPrintable(r.message));
    }
    *done = true;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first. A
    // value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Clock clock(Clock::Mode::Real);

    // 1. Stage frame.
    {
        Stage stage;
        stage.set_base_size(QSize(1280, 720));
        auto* screen = new WheelScreen;
        stage.set_screen(screen);
        stage.resize(1920, 1080);
        stage.show();
        // Delivers the pending show, resize and layout events, so they don't land in the first
        // measured frame.
        QApplication::processEvents();
        QImage scaled(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        QImage plain(1280, 720, QImage::Format_ARGB32_Premultiplied);
        const int n = 60;
        auto frame_scaled = [&]() {
            QPainter p(&scaled);
            stage.render(&p);
        };
        auto frame_plain = [&]() {
            QPainter p(&plain);
            screen->render(&p);
        };
        // One untimed call of each keeps first-use work, such as loading the font, out of the
        // means.
        frame_scaled();
        frame_plain();
        const double s = per_call_us(n, frame_scaled);
        const double u = per_call_us(n, frame_plain);
        // The scaled image has 2.25 times the pixels (2,073,600 against 921,600), so work that
        // grows only with area would already give a ratio near 2.25.
        std::printf("stage frame 1280x720 -> 1920x1080: %.0f us, unscaled %.0f us, ratio %.2f\n", s, u, s / u);
    }

    // 2. Api round trip against the local server.
    {
        // Declared before the server and the services, so it is destroyed after them and the data
        // directory exists for as long as they do.
        QTemporaryDir dir;
        DevServerConfig config;
        config.accounts = {DevAccount{"bench", "bench-pass-0001", "player", "Bench", 100000}};
        DevServer server(config);
        if (!server.listen(0)) {
            std::fprintf(stderr, "cannot listen\n");
            return 1;
        }
        Services::Options o;
        o.config.data_dir = dir.path();
        o.config.features.dev_server = true;
        o.config.features.debug_build = true;
        Services services(o);
        services.config()->set_base_url(server.base_url());
        services.api()->token = server.issue_token(config.accounts.first().username);

        const int n = 200;
        QNetworkAccessManager nam;
        const QUrl url(server.base_url() + "/api/v1/wallet/balance");
        // A nested event loop turns the asynchronous GET into a blocking call that per_call_us can
        // time.
        auto bare = [&]() {
            QNetworkRequest req(url);
            req.setRawHeader("Authorization", ("Bearer " + services.api()->token).toUtf8());
            QNetworkReply* reply = nam.get(req);
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            reply->deleteLater();
        };
        // Untimed, so opening the connection isn't counted in the bare figure.
        bare();
        const double b = per_call_us(n, bare);

        QElapsedTimer t;
        t.start();
        bool done = false;
        // A QCoro task starts at once and runs to its first suspension; dropping the returned task
        // doesn't cancel it. The event loop below resumes it until `done` is set.
        api_loop(n, &done);
        while (!done) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const double a = t.nsecsElapsed() / 1000.0 / n;
        std::printf("Api.get_json loopback: %.0f us, bare QNetworkAccessManager %.0f us, ratio %.2f\n", a, b, a / b);
    }
    return 0;
}
