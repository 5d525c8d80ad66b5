#pragma once

#include "services/content_offer.h"
#include "services/content_result.h"

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class AudioClip;
class ContentDownloader;
class ContentStore;
class HttpTransport;
class UpdateRequests;

// The content half of the update service: keeps each game's content pack in
// step with the server (catalog, one offer per game, rollbacks and resets
// applied outside games, a download installed when the player asks),
// acknowledges each step and reports the installed versions, and serves the
// open game's active pack to Fx, Sfx and the games' own data lookups.
class ContentPacks : public QObject {
    Q_OBJECT
public:
    static inline const QString DEFERRED_TEXT =
        QStringLiteral("Finish the current game first; the update installs in the lobby.");
    static constexpr double API_TIMEOUT = 10.0;
    static constexpr int ACK_MESSAGE_CHARS = 250;
    static constexpr int REPORT_TEXT_CHARS = 60;

    // Opens the store on root (empty: "content" in the user data folder),
    // makes the pack downloader over transport (null: the one of Api) and
    // deletes every partial pack download of an earlier run.
    explicit ContentPacks(UpdateRequests* requests, const QString& root = {}, HttpTransport* transport = nullptr,
                          QObject* parent = nullptr);
    ~ContentPacks() override;

    ContentStore* store() const { return _store.get(); }
    ContentDownloader* downloader() const { return _downloader; }

    // Rebuilds the offers from the server's catalog, then applies the safe
    // ones and sends the report.
    QCoro::Task<> refresh();
    // Rollbacks and resets, outside games only. True when any was applied.
    bool apply_safe_offers();
    // Downloads, verifies and installs the game's download offer. Kinds:
    // "deferred" (in a game), "none" (no idle download offer), or the failing
    // step's kind.
    QCoro::Task<ContentResult> apply(QString code);
    void cancel_download();

    // Game code -> offer; games without one are absent.
    const QMap<QString, ContentOffer>& offers() const { return _offers; }
    ContentOffer offer(const QString& code) const { return _offers.value(code); }
    // Display name from the catalog; the code itself when it had none.
    QString name(const QString& code) const { return _names.value(code, code); }
    // The game whose pack download runs or ran last.
    QString downloading() const { return _downloading; }

    // The open game ("" outside games); a change re-evaluates what is served.
    QString current_game() const { return _game; }
    void set_current_game(const QString& code);
    // The open game has an active pack.
    bool has_content() const { return _has_content; }

    // Files of the open game's active pack, by path relative to the pack
    // root; null or empty without content or when the pack lacks the file.
    // Results, null ones included, are cached until the content changes.
    QImage content_texture(const QString& rel);
    // rel + ".ogg", else rel + ".wav".
    std::shared_ptr<const AudioClip> content_stream(const QString& rel);
    QString content_path(const QString& rel) const;

    // The report's machine texts; unset: taken from the operating system.
    std::function<QString()> os_version;
    std::function<QString()> device_model;
    // Keeps letters, digits, spaces and "._()/-", cut to REPORT_TEXT_CHARS.
    static QString report_text(const QString& text);

signals:
    void offers_changed();
    void progress(const QString& code, double fraction);
    void content_activated(const QString& code);
    // has_content was re-evaluated and the served files were let go.
    void content_changed();

private:
    QCoro::Task<bool> _refresh_game(QString code);
    QCoro::Task<ContentResult> _download_and_install(QString code, ContentOffer offer);
    void _ack(const QString& release, const QString& status, const QString& message = {});
    void _report();
    // Acks and reports leave one at a time, each after the one before it
    // ended, so the server hears "downloaded" before "activated".
    void _post_in_turn(const QString& path, const QJsonObject& body);
    QCoro::Task<> _send_outbox();
    QList<QPair<QString, QJsonObject>> _outbox;
    bool _outbox_busy = false;
    bool _signed_in() const;
    void _content_changed();
    QStringList _download_hashes() const;

    UpdateRequests* _requests;
    std::unique_ptr<ContentStore> _store;
    ContentDownloader* _downloader;
    QMap<QString, ContentOffer> _offers;
    QMap<QString, QString> _names;
    QString _downloading;
    QString _game;
    bool _has_content = false;
    QHash<QString, QImage> _textures;
    QHash<QString, std::shared_ptr<const AudioClip>> _streams;
    // The entries emptied at the last change, held until the next one.
    QList<QImage> _retired_textures;
    QList<std::shared_ptr<const AudioClip>> _retired_streams;
};
