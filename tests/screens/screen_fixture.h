#pragma once

#include "service_fixture.h"
#include "task_runner.h"

#include "engine/stage.h"
#include "screens/screen_table.h"
#include "services/game_registry.h"
#include "services/router.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSet>

#include <functional>
#include <optional>

// One scripted answer; a transport failure when result is not SUCCESS.
struct Reply {
    int status = 200;
    QByteArray body = "{}";
    int result = HttpResult::SUCCESS;

    static Reply json(int status, const QJsonObject& body) {
        return {status, QJsonDocument(body).toJson(QJsonDocument::Compact)};
    }
    static Reply offline() { return {0, {}, HttpResult::CANT_CONNECT}; }
};

// The services over the scripted transport with a screen on the stage; a
// handler answers each request as it is sent (nullopt leaves it waiting).
class ScreenFixture : public ServiceFixture {
protected:
    using Handler = std::function<std::optional<Reply>(const QString& method, const QString& path)>;

    void SetUp() override {
        // Other tests of this binary stand screens in; start from the real ones.
        ScreenTable::reset();
        GameRegistry::reset();
        ServiceFixture::SetUp();
        show_stage();
    }

    void show_stage() {
        Stage* stage = services->router()->stage();
        stage->resize(Router::PORTRAIT_SIZE);
        stage->show();
    }

    static QString path_of(const ScriptedExchange& ex) {
        const QString marker = QStringLiteral("/api/v1");
        const qsizetype at = ex.spec.url.indexOf(marker);
        return at < 0 ? ex.spec.url : ex.spec.url.mid(at + marker.size()).section('?', 0, 0);
    }

    // Every request sent so far to this path.
    int sent(const QString& path) const {
        int n = 0;
        for (const auto& ex : transport.started)
            if (ex && path_of(*ex) == path) ++n;
        return n;
    }

    void answer_open() {
        for (const QPointer<ScriptedExchange>& p : transport.started) {
            ScriptedExchange* ex = p.data();
            if (!ex || ex->aborted || ex->result != -1 || offered.contains(ex)) continue;
            offered.insert(ex);
            std::optional<Reply> r = handler ? handler(ex->spec.method, path_of(*ex)) : std::nullopt;
            if (!r && no_app_update && path_of(*ex) == QLatin1String("/client/app-update"))
                r = Reply::json(200, {{"data", QJsonObject{{"update_available", false}, {"force", false}}}});
            if (r) ex->complete(r->status, r->body, r->result);
        }
    }

    // Lets ms of clock time pass, answering requests as they come.
    void run(qint64 ms) {
        for (qint64 t = 0; t < ms; t += Clock::FRAME_MS) {
            answer_open();
            clock->advance(Clock::FRAME_MS);
        }
        answer_open();
    }

    void open(const QString& route, const QVariantMap& params = {}) {
        services->router()->go(route, params);
        run(600);
    }

    template <typename T>
    T* screen() const {
        return qobject_cast<T*>(services->router()->current_screen());
    }

    Handler handler;
    // The app-update check the splash makes is answered "none" when the
    // handler leaves it.
    bool no_app_update = false;
    QSet<ScriptedExchange*> offered;
};
