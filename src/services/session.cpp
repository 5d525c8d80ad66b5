#include "services/session.h"

#include "core/j.h"
#include "engine/clock.h"
#include "engine/crypto.h"
#include "engine/device.h"
#include "engine/encrypted_file.h"
#include "engine/keychain.h"
#include "services/api.h"
#include "services/app_config.h"
#include "services/wallet.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace {
Session* g_session = nullptr;
const QString PLAYER_ROLE = QStringLiteral("player");
}  // namespace

Session::Session(QObject* parent) : QObject(parent) {
    g_session = this;
    if (Api* api = Api::instance()) connect(api, &Api::unauthorized, this, &Session::_on_unauthorized);
}

Session::~Session() {
    if (g_session == this) g_session = nullptr;
}

Session* Session::instance() { return g_session; }

qint64 Session::_now() { return QDateTime::currentSecsSinceEpoch(); }

bool Session::is_signed_in() const {
    Api* api = Api::instance();
    return api && !api->token.isEmpty() && _now() < expires_at;
}

QString Session::username() const { return J::text(user, QStringLiteral("username")); }

QString Session::display_name() const {
    const QString name = J::text(user, QStringLiteral("name"));
    return name.isEmpty() ? username() : name;
}

QString Session::file_path() const { return AppConfig::instance()->data_path(FILE_NAME); }

QString Session::key_name() const {
    const QString folder = QDir(AppConfig::instance()->data_dir()).absolutePath();
    return KEYCHAIN_KEY + '-' + Crypto::sha256_hex(folder.toUtf8()).left(16);
}

QString Session::device_pass() const {
    if (_device_pass.isEmpty()) {
        AppConfig* config = AppConfig::instance();
        const QString label =
            config->environment_text(QStringLiteral("session"), QStringLiteral("pass_label"), DEFAULT_PASS_LABEL);
        const QString purpose =
            config->environment_text(QStringLiteral("session"), QStringLiteral("pass_purpose"), DEFAULT_PASS_PURPOSE);
        const QString device = Device::unique_id(config->data_path(DEVICE_ID_FILE));
        _device_pass = Crypto::sha256_hex((label + ':' + device + ':' + purpose).toUtf8());
    }
    return _device_pass;
}

QCoro::Task<std::optional<QString>> Session::_file_key(bool create) {
    // Copies: GCC 12 moves from a member named in co_return.
    std::optional<QString> key = _key;
    if (!_key.isEmpty()) co_return key;
    if (!Keychain::available()) co_return device_pass();
    // Refused or cancelled once: not asked again this run. A new file is
    // sealed with the device pass as without a store; an existing one is
    // left for a run in which the store answers.
    if (_store_refused) co_return create ? std::optional<QString>(device_pass()) : std::nullopt;
    QPointer<Session> self(this);
    // One question to the store at a time, so two callers never make two keys.
    while (_key_busy) {
        co_await Clock::instance()->next_frame();
        if (!self) co_return std::nullopt;
    }
    key = _key;
    if (!_key.isEmpty()) co_return key;

    _key_busy = true;
    const QString service = KEYCHAIN_SERVICE;
    const QString entry = key_name();
    const Keychain::Reply found = co_await Keychain::read(service, entry);
    if (!self) co_return std::nullopt;
    key = std::nullopt;
    if (found.ok() && !found.data.isEmpty()) {
        _key = QString::fromLatin1(found.data);
        key = _key;
    } else if (found.status == Keychain::Status::UNAVAILABLE) {
        // The store went away since it was asked for: as on a machine without one.
        key = device_pass();
    } else if (found.ok() || found.status == Keychain::Status::NOT_FOUND) {
        // No key yet: made now when asked for, else there is none.
        key = QString();
        if (create) {
            key = std::nullopt;
            const QByteArray fresh = Crypto::random_bytes(KEY_BYTES).toHex();
            if (fresh.size() == 2 * KEY_BYTES) {
                const Keychain::Reply stored = co_await Keychain::write(service, entry, fresh);
                if (!self) co_return std::nullopt;
                if (stored.ok()) {
                    _key = QString::fromLatin1(fresh);
                    key = _key;
                } else {
                    _store_refused = true;
                    key = device_pass();
                }
            }
        }
    } else {
        _store_refused = true;
        if (create) key = device_pass();
    }
    _key_busy = false;
    co_return key;
}

QJsonObject Session::_user_of(const ApiResult& result) {
    const QJsonObject reply = result.dict();
    const QJsonValue data = reply.value(QStringLiteral("data"));
    return data.isObject() ? data.toObject() : reply;
}

QCoro::Task<> Session::_write_file() {
    _opened.reset();
    Api* api = Api::instance();
    const QString token = api->token;
    QPointer<Session> self(this);
    const std::optional<QString> pass = co_await _file_key(true);
    if (!self || !pass || pass->isEmpty()) co_return;
    // Signed out, or in as someone else, while the store answered.
    if (token.isEmpty() || api->token != token) co_return;
    const QJsonObject doc{
        {QStringLiteral("token"), Api::instance()->token},
        {QStringLiteral("user"), user},
        {QStringLiteral("expires_at"), expires_at},
        {QStringLiteral("base_url"), AppConfig::instance()->base_url()},
    };
    // A session that can't be kept lasts for this run only.
    EncryptedFile::write(file_path(), QJsonDocument(doc).toJson(QJsonDocument::Compact), *pass);
}

void Session::_clear() {
    _opened.reset();
    if (Api* api = Api::instance()) api->token.clear();
    user = QJsonObject();
    expires_at = 0;
    QFile::remove(file_path());
}

QCoro::Task<QString> Session::sign_in(QString username, QString password) {
    Api* api = Api::instance();
    QPointer<Session> self(this);
    const QString path = QStringLiteral("/auth/login");
    const QJsonValue body =
        QJsonObject{{QStringLiteral("username"), username.trimmed()}, {QStringLiteral("password"), password}};
    const ApiResult r = co_await api->post_json(path, body, false);
    if (!self) co_return QString();
    if (!r.ok) co_return r.kind == "validation" ? r.first_error() : r.message;

    const QJsonObject reply = r.dict();
    const QString token = J::text(reply, QStringLiteral("token"));
    const QJsonValue user_value = reply.value(QStringLiteral("user"));
    if (token.isEmpty() || !user_value.isObject()) co_return UNEXPECTED_REPLY;
    const QJsonObject record = user_value.toObject();

    api->token = token;
    if (J::text(record, QStringLiteral("role")) != PLAYER_ROLE) {
        // Staff tokens are given back at once; the answer does not matter.
        ++_quiet;
        const QString logout = QStringLiteral("/auth/logout");
        const QJsonValue empty = QJsonObject();
        co_await api->post_json(logout, empty, true);
        if (!self) co_return NOT_A_PLAYER;
        --_quiet;
        if (api->token == token) api->token.clear();
        co_return NOT_A_PLAYER;
    }

    user = record;
    const qint64 lifetime =
        std::clamp(J::num(reply, QStringLiteral("expires_in"), DEFAULT_EXPIRES_IN), MIN_EXPIRES_IN, MAX_EXPIRES_IN);
    expires_at = _now() + lifetime - EXPIRY_MARGIN;
    // The file is sealed beside the lobby opening: the store may be slow or
    // stop to ask the player something, and the sign-in does not wait on it.
    _write_file();
    emit signed_in();
    co_return QString();
}

QByteArray Session::_file_digest(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? Crypto::sha256(file.readAll()) : QByteArray();
}

QCoro::Task<Session::Stored> Session::_read_stored() {
    Stored out;
    out.path = file_path();
    out.digest = _file_digest(out.path);
    QPointer<Session> self(this);
    out.key = co_await _file_key(false);
    if (!self) co_return out;
    if (out.key && !out.key->isEmpty()) out.plain = EncryptedFile::read(out.path, *out.key);
    // A file from before the store was used opens once with the device pass
    // and is sealed again under the store's key by restore().
    if (!out.plain && out.key != device_pass()) {
        out.plain = EncryptedFile::read(out.path, device_pass());
        out.reseal = out.plain.has_value();
    }
    co_return out;
}

QCoro::Task<> Session::open_stored(int after_frames) {
    QPointer<Session> self(this);
    for (int i = 0; i < after_frames; ++i) {
        Clock* clock = Clock::instance();
        if (!clock) co_return;
        const bool came = co_await clock->next_frame();
        if (!self || !came) co_return;
    }
    _opened.reset();
    if (!QFile::exists(file_path())) co_return;
    _opening = true;
    Stored stored = co_await _read_stored();
    if (!self) co_return;
    _opening = false;
    _opened = std::move(stored);
}

QCoro::Task<bool> Session::restore() {
    Api* api = Api::instance();
    if (!QFile::exists(file_path())) co_return false;

    QPointer<Session> self(this);
    // A file being opened ahead is waited for rather than opened twice.
    while (_opening) {
        Clock* clock = Clock::instance();
        if (!clock) break;
        const bool came = co_await clock->next_frame();
        if (!self) co_return false;
        if (!came) break;
    }
    // What open_stored() read serves while the file is as it was then; a
    // store that did not answer then is asked again.
    std::optional<Stored> opened = std::exchange(_opened, std::nullopt);
    if (opened && (!opened->key || opened->path != file_path() || opened->digest != _file_digest(file_path())))
        opened.reset();
    if (!opened) {
        opened = co_await _read_stored();
        if (!self) co_return false;
    }
    const std::optional<QString> key = opened->key;
    const std::optional<QByteArray> plain = opened->plain;
    const bool reseal = opened->reseal;
    opened.reset();
    // The store could not answer: the file may open next time, so keep it.
    if (!plain && !key) co_return false;
    const QJsonDocument doc = plain ? QJsonDocument::fromJson(*plain) : QJsonDocument();
    const QJsonObject stored = doc.object();
    if (!doc.isObject() || J::text(stored, QStringLiteral("base_url")) != AppConfig::instance()->base_url() ||
        J::num(stored, QStringLiteral("expires_at")) <= _now()) {
        _clear();
        co_return false;
    }
    const QString token = J::text(stored, QStringLiteral("token"));
    if (token.isEmpty()) {
        _clear();
        co_return false;
    }
    api->token = token;
    user = J::obj(stored, QStringLiteral("user"));
    expires_at = J::num(stored, QStringLiteral("expires_at"));

    const QString path = QStringLiteral("/me");
    const QueryMap no_query;
    const ApiResult r = co_await api->get_json(path, no_query, true);
    if (!self) co_return false;
    // Signed out (or in as someone else) while the check ran: that verdict stands.
    if (api->token != token) co_return false;

    const QJsonObject record = _user_of(r);
    if (r.ok && J::text(record, QStringLiteral("role")) == PLAYER_ROLE) {
        // The file is sealed again only when it would hold something new.
        const bool changed = record != user || reseal;
        user = record;
        if (changed) {
            co_await _write_file();
            if (!self) co_return false;
        }
        co_return api->token == token;
    }
    if (r.outcome_unknown()) {
        // No verdict: open offline with the stored user until a request proves otherwise.
        if (!user.isEmpty()) {
            if (reseal) {
                co_await _write_file();
                if (!self) co_return false;
            }
            co_return api->token == token;
        }
        // Without a user there is nothing to show; keep the file for the next start.
        api->token.clear();
        expires_at = 0;
        co_return false;
    }
    _clear();
    co_return false;
}

QCoro::Task<> Session::refresh_user() {
    Api* api = Api::instance();
    const QString token = api->token;
    QPointer<Session> self(this);
    const QString path = QStringLiteral("/me");
    const QueryMap no_query;
    const ApiResult r = co_await api->get_json(path, no_query, true);
    if (!self || !r.ok) co_return;
    // A sign-out during the request must not bring the file back.
    if (token.isEmpty() || api->token != token) co_return;
    user = _user_of(r);
    co_await _write_file();
}

QCoro::Task<QString> Session::sign_out(bool everywhere) {
    Api* api = Api::instance();
    QPointer<Session> self(this);
    QString failure;
    if (!api->token.isEmpty()) {
        const QString path = everywhere ? QStringLiteral("/auth/revoke") : QStringLiteral("/auth/logout");
        const QJsonValue empty = QJsonObject();
        // A 401 here means the token is already dead; this sign-out reports it, not the forced one.
        ++_quiet;
        const ApiResult r = co_await api->post_json(path, empty, true);
        if (!self) co_return QString();
        --_quiet;
        if (everywhere && !r.ok) failure = r.kind == "validation" ? r.first_error() : r.message;
    }
    _clear();
    emit signed_out(QString());
    co_return failure;
}

QCoro::Task<ApiResult> Session::change_password(QString current, QString new_password, QString confirmation) {
    Api* api = Api::instance();
    QPointer<Session> self(this);
    const QString path = QStringLiteral("/auth/password");
    const QJsonValue body = QJsonObject{
        {QStringLiteral("current_password"), current},
        {QStringLiteral("password"), new_password},
        {QStringLiteral("password_confirmation"), confirmation},
    };
    ApiResult r = co_await api->post_json(path, body, true);
    if (!self) co_return r;
    if (r.ok) {
        _clear();
        // The next account must not see this one's figures.
        if (Wallet* wallet = Wallet::instance()) wallet->reset();
    }
    co_return r;
}

void Session::_on_unauthorized(const QString& message) {
    Api* api = Api::instance();
    if (_quiet > 0 || !api || api->token.isEmpty()) return;
    _clear();
    emit signed_out(message.isEmpty() ? SESSION_ENDED : message);
}
