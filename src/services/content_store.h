#pragma once

#include "services/content_result.h"
#include "services/pack_entry.h"
#include "services/pack_manifest.h"

#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// The installed content packs on disk: per game an active pack, which is
// served, and a previous one kept for a rollback. Owns the folder "content":
// the state file, the pack folders, the staging area, the partial pack
// downloads and the install id. An install is extracted into staging, moved
// into place and only then committed, so a crash at any step leaves the last
// committed state in force. Pack folders are never taken from the state file:
// they are made again from the game code, version and archive hash.
class ContentStore {
public:
    static constexpr int FORMAT = 1;
    static inline const QString STATE_NAME = QStringLiteral("state.json");
    static inline const QString TMP_SUFFIX = QStringLiteral(".tmp");
    static inline const QString CORRUPT_SUFFIX = QStringLiteral(".corrupt");
    static inline const QString INSTALL_ID_NAME = QStringLiteral("install_id");
    static constexpr qint64 SPARE_BYTES = 1048576;

    // Empty root: the folder "content" in the user data folder.
    explicit ContentStore(const QString& root_dir = {}, std::function<qint64()> space_left = {});
    virtual ~ContentStore();

    QString root() const { return _root; }
    PackEntry active(const QString& code) const;
    PackEntry previous(const QString& code) const;
    bool has_active(const QString& code) const { return _index.contains(code); }
    // Full path of a file of the game's active pack; empty when it has none.
    QString path(const QString& code, const QString& rel) const;
    // Game code -> active version.
    QJsonObject versions() const;
    qint64 space_left() const;
    // "<sha256>.part" under "downloads" (made when missing); empty for a
    // text that is not an archive hash.
    QString download_path(const QString& sha256) const;

    // release: the server's release object (uuid, number); manifest: one
    // PackageVerifier accepted for this game.
    ContentResult install(const QString& code, const QJsonObject& release, const PackManifest& manifest,
                          const QString& zip_path);
    bool rollback(const QString& code);
    bool reset(const QString& code);
    void validate();
    // Removes unreferenced pack folders, the staging area and every download
    // not of the listed archive hashes.
    void cleanup(const QStringList& keep_downloads = {});
    QString install_id();

    // The folder a pack of this game, version and archive hash lives in;
    // empty when any of them is not a safe name.
    QString pack_dir(const QString& code, const QString& version, const QString& sha256) const;

protected:
    // The points an install passes before the new state replaces the old.
    enum class Step { StagingMade, Extracted, Moved, StateWritten };
    // Tests return true to stop there as a crash would, leaving the files as
    // they are.
    virtual bool _stop_at(Step) { return false; }

private:
    struct Game {
        PackEntry active;
        PackEntry previous;
    };

    void _load();
    // Makes every entry's folder from its names again; drops entries that
    // fail. True when anything changed.
    bool _rederive();
    bool _commit(const QString& code, const Game& game);
    bool _save();
    void _rebuild_index();
    QJsonObject _to_json() const;
    bool _read_state(const QString& path, QMap<QString, Game>* out) const;
    PackEntry _checked(const QString& code, const PackEntry& entry) const;

    QString _root;
    std::function<qint64()> _space_left;
    QMap<QString, Game> _games;
    QHash<QString, QHash<QString, QString>> _index;  // code -> (rel -> full path), active packs only
};
