#pragma once

#include "core/api_result.h"
#include "services/api.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

// Requests of the update service (app-update check, content catalog, acks,
// report) and the headers of its downloads. Unlike Api::request they carry
// no X-Requested-With header, take their own time limit, and a refusal
// never signs the player out: a pack or update check failing with 401 is
// not a reason to end the session.
class UpdateRequests {
public:
    static constexpr double API_TIMEOUT = 10.0;
    static inline const QString START_FAILED = QStringLiteral("Could not start the request.");

    // Uses Api::instance() when no Api is given.
    explicit UpdateRequests(Api* api = nullptr);

    // Accept, client, app version and build; Authorization only when auth is
    // asked for and a token is held.
    QStringList _headers(bool auth) const;

    // base_url + PREFIX + path + query (empty values dropped); a body other
    // than undefined is sent as JSON with its Content-Type.
    QCoro::Task<ApiResult> _request(QString method, QString path, QueryMap query = {},
                                    QJsonValue body = QJsonValue::Undefined, bool auth = true,
                                    double timeout = API_TIMEOUT);

private:
    Api* _api_or_instance() const;
    Api* _api;
};
