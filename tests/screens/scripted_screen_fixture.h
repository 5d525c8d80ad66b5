/*
 * Lets a test drive one screen by hand: it shows the screen, finds the requests the screen has
 * sent by path and completes them one at a time. Nothing here answers by itself, so the state
 * between a request and its answer can be checked. The lookups share the transport's list of
 * started exchanges, whose guarded pointers may have become null. SetUp must run first, because
 * the stage comes from the services the base fixture prepares.
 */
#pragma once

#include "engine/stage.h"
#include "service_fixture.h"
#include "services/router.h"
#include "services/session.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QUrl>
#include <QUrlQuery>

// A screen on the stage over the scripted transport: the test answers each
// request by path when it wants to.
class ScriptedScreenTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        Stage* stage = services->router()->stage();
        stage->resize(Router::PORTRAIT_SIZE);
        stage->show();
    }

    // Written straight into the services, so no login request shows up among the started
    // exchanges. The expiry is an hour ahead in wall-clock time, not in the test clock's.
    void sign_in_locally() {
        api()->token = QStringLiteral("test-token");
        services->session()->expires_at = QDateTime::currentSecsSinceEpoch() + 3600;
        services->session()->user = QJsonObject{{"username", "ana"}, {"name", "Ana"}, {"role", "player"}};
    }

    template <typename S>
    S* show(S* screen) {
        services->router()->stage()->set_screen(screen);
        return screen;
    }

    // Requests to path still waiting for an answer, oldest first.
    QList<ScriptedExchange*> open(const QString& path) const {
        QList<ScriptedExchange*> out;
        // A result of -1 marks an exchange not yet completed; aborted ones are passed over too.
        for (const QPointer<ScriptedExchange>& p : transport.started)
            if (p && !p->aborted && p->result == -1 && path_of(*p) == path) out << p.data();
        return out;
    }
    // Unlike open(), this also counts answered and aborted requests.
    int sent(const QString& path) const {
        int n = 0;
        for (const QPointer<ScriptedExchange>& p : transport.started)
            if (p && path_of(*p) == path) ++n;
        return n;
    }
    ScriptedExchange* first_open(const QString& path) const {
        const QList<ScriptedExchange*> all = open(path);
        return all.isEmpty() ? nullptr : all.first();
    }
    void answer(ScriptedExchange* ex, int status, const QJsonObject& body) {
        // A null exchange ends only this helper; the calling test carries on.
        ASSERT_NE(ex, nullptr);
        ex->complete(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
        clock->advance(Clock::FRAME_MS);
    }

    static QString path_of(const ScriptedExchange& ex) {
        const QString marker = QStringLiteral("/api/v1");
        const QString url = ex.spec.url;
        const qsizetype at = url.indexOf(marker);
        // A URL ending in "/api/v1/games?page=2" gives "/games"; one without the marker comes back
        // whole, query included.
        return at < 0 ? url : url.mid(at + marker.size()).section('?', 0, 0);
    }
    static QUrlQuery query_of(const ScriptedExchange& ex) { return QUrlQuery(QUrl(ex.spec.url)); }

    static QJsonObject page(const QJsonArray& rows, int current, int last) {
        return QJsonObject{{"data", rows}, {"meta", QJsonObject{{"current_page", current}, {"last_page", last}}}};
    }

    // The texts of the labels directly or deeply under a box, in order.
    static QStringList texts(const QWidget* root) {
        QStringList out;
        for (const KitLabel* l : root->findChildren<KitLabel*>())
            if (!l->text().isEmpty()) out << l->text();
        return out;
    }
    // How many cards (or lines) a list box holds.
    static int items(const KitBox* box) { return box->box()->count(); }
};
