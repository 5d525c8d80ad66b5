#pragma once

#include "core/api_result.h"
#include "engine/http_transport.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

// A query in its given order; null or empty values are left out.
using QueryMap = QList<QPair<QString, QJsonValue>>;

// One HTTP exchange as perform() reports it.
struct TransportOutcome {
    QString error;  // start error; empty when the request started
    int result = -1;
    int status = 0;
    QByteArray body;
    qint64 started = 0;
    qint64 finished = 0;
};

// The one road to the game server: builds addresses and headers, sends with
// its own per-frame deadline and turns every outcome into an ApiResult.
class Api : public QObject {
    Q_OBJECT
public:
    static inline const QString PREFIX = QStringLiteral("/api/v1");
    static inline const QString TIMEOUT_MESSAGE =
        QStringLiteral("The server is not responding. Check your connection and try again.");
    // Seconds the HTTP client's own time-out trails the deadline by.
    static constexpr double BACKSTOP_EXTRA_SECONDS = 5.0;

    explicit Api(HttpTransport* transport, QObject* parent = nullptr);
    ~Api() override;
    static Api* instance();

    // Only Session writes it.
    QString token;

    QCoro::Task<ApiResult> get_json(QString path, QueryMap query = {}, bool auth = true);
    QCoro::Task<ApiResult> post_json(QString path, QJsonValue body = QJsonObject(), bool auth = true);
    QCoro::Task<ApiResult> request(QString method, QString path, QJsonValue body = QJsonValue::Undefined,
                                   bool auth = true, QueryMap query = {});
    QCoro::Task<TransportOutcome> perform(QString url, QStringList headers, QString method, QByteArray payload,
                                          double timeout_seconds);

    static QString _query_string(const QueryMap& query);
    static QString _network_message(int transport_result);

    HttpTransport* transport() const { return _transport; }
    // Exchanges whose caller is still suspended in perform().
    int pending_waits() const;

signals:
    // An authenticated request was refused while its token is still the one held.
    void unauthorized(const QString& message);

private:
    struct Wait;
    HttpTransport* _transport;
    // Every wait in flight, so the destructor can end them.
    std::vector<std::weak_ptr<Wait>> _waits;
    bool _closing = false;
};
