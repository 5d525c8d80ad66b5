#include "services/update_requests.h"

#include "engine/http_transport.h"
#include "services/app_config.h"
#include "services/build_info.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

UpdateRequests::UpdateRequests(Api* api) : _api(api) {}

Api* UpdateRequests::_api_or_instance() const { return _api ? _api : Api::instance(); }

QStringList UpdateRequests::_headers(bool auth) const {
    AppConfig* config = AppConfig::instance();
    QStringList headers{
        QStringLiteral("Accept: application/json"),
        QStringLiteral("X-Tavrento-Client: ") + (config ? config->client_id : QString()),
        QStringLiteral("X-Tavrento-App-Version: ") + BuildInfo::version_name(),
        QStringLiteral("X-Tavrento-App-Build: %1").arg(BuildInfo::VERSION_CODE),
    };
    Api* api = _api_or_instance();
    if (auth && api && !api->token.isEmpty()) headers << QStringLiteral("Authorization: Bearer ") + api->token;
    return headers;
}

QCoro::Task<ApiResult> UpdateRequests::_request(QString method, QString path, QueryMap query, QJsonValue body,
                                                bool auth, double timeout) {
    Api* api = _api_or_instance();
    AppConfig* config = AppConfig::instance();
    if (!api || !config) co_return ApiResult::network_error(START_FAILED, 0, 0);

    const QString url = config->base_url() + Api::PREFIX + path + Api::_query_string(query);
    QStringList headers = _headers(auth);
    QByteArray payload;
    if (!body.isUndefined()) {
        headers << QStringLiteral("Content-Type: application/json");
        if (body.isArray())
            payload = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
        else
            payload = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    }
    const TransportOutcome out = co_await api->perform(url, headers, method, payload, timeout);
    if (!out.error.isEmpty()) co_return ApiResult::network_error(START_FAILED, out.started, out.finished);
    if (out.result != HttpResult::SUCCESS) {
        ApiResult r = ApiResult::network_error(Api::_network_message(out.result), out.started, out.finished);
        r.timed_out = out.result == HttpResult::TIMED_OUT;
        co_return r;
    }
    co_return ApiResult::from_response(out.status, QString::fromUtf8(out.body), out.started, out.finished);
}
