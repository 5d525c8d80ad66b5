#pragma once

#include "devserver/dev_connection.h"
#include "devserver/dev_pack_signer.h"
#include "devserver/dev_reply.h"
#include "devserver/dev_request.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

// The local server's content packs: the catalog of games that have packs,
// each game's current release (a pack built and signed here), the pack
// downloads with byte ranges, redirects and faults, and the
// acknowledgements and reports the app sends back.
class DevContent {
public:
    static constexpr auto KEY_ID = "dev-1";
    static constexpr auto PACKS_PATH = "/client/packs/";

    using Files = QList<QPair<QString, QByteArray>>;

    struct Pack {
        QString uuid;
        int number = 0;
        QString version;
        QByteArray manifest_json;  // the signed text
        QString signature;         // Base64
        QString key_id;
        QByteArray archive;
        QString sha256;  // of the archive
    };

    // How the next pack downloads are answered.
    enum class Fault {
        None,
        Stall,        // the body stops after fault_at bytes; the connection stays open
        Cut,          // the body stops after fault_at bytes; the connection closes
        Longer,       // the body goes on past the archive (with its true length)
        Shorter,      // the body ends before the archive does (with its true length)
        Endless,      // a body without a length that never ends
        IgnoreRange,  // 200 with the whole archive whatever the range
        WrongRange,   // 206 starting one byte after the range asked for
        Status,       // answered with status alone
    };
    struct Plan {
        int redirects = 0;      // hops before the archive is served
        QString redirect_host;  // when set, the first hop goes to this host (same port) by full address
        Fault fault = Fault::None;
        qint64 fault_at = 0;
        int status = 0;
        bool once = true;  // the fault answers one request, then downloads are plain again
    };
    struct Download {
        QString host_path;  // the path with its query
        QByteArray range;
        bool bearer = false;
    };

    // signer: null makes a key pair when the first pack is built.
    explicit DevContent(std::shared_ptr<DevPackSigner> signer = nullptr);

    DevPackSigner& signer();
    // Builds, signs and publishes a new release of the game's pack.
    const Pack& publish(const QString& code, const QString& name, const QString& version, const Files& files);
    // Publishes a release as given (refused and mismatched packs).
    void publish_raw(const QString& code, const QString& name, const Pack& pack);
    // The game keeps its place in the catalog without a release.
    void withdraw(const QString& code);
    // A small pack for a few games, for development runs.
    void publish_demo_packs();
    const Pack* current(const QString& code) const;
    // An archive that no release names, served at its hash (mismatched packs).
    void add_archive(const QByteArray& archive);

    DevReply catalog() const;
    DevReply content(const QString& code, const QString& base_url) const;
    DevReply ack(const DevRequest& r);
    DevReply report(const DevRequest& r);
    // A pack download answered whole (in-process calls, and plans without a streaming fault).
    DevReply download(const DevRequest& r, const QString& file, const QString& base_url);
    // True when this download must be written over time (stall, cut, endless).
    bool streams(const DevRequest& r) const;
    void stream(const DevRequest& r, const QString& file, DevConnection connection);

    Plan plan;
    QList<Download> downloads;
    QList<QJsonObject> acks;
    QList<QJsonObject> reports;

private:
    const QByteArray* _archive(const QString& file) const;
    void _log(const DevRequest& r);
    DevReply _answer(const DevRequest& r, const QString& file, const QString& base_url);
    void _used_fault();

    std::shared_ptr<DevPackSigner> _signer;
    QStringList _order;  // catalog order
    QMap<QString, QString> _names;
    QMap<QString, Pack> _current;  // games without a release have none
    QMap<QString, QByteArray> _archives;  // sha256 -> archive
    int _next_number = 1;
};
