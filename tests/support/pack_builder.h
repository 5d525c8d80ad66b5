#pragma once

#include "devserver/dev_pack_signer.h"
#include "engine/crypto.h"
#include "services/content_public_key.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <memory>

// Signed content packs made at test time: one key pair per test run, a
// manifest naming the files, and ZIP archives that may differ from it
// (extra, doubled or lying entries, links).
class PackBuilder {
public:
    struct Entry {
        QString name;
        QByteArray data;
        bool symlink = false;
        // Stored pre-deflated with this uncompressed size and CRC claimed
        // in its header instead of the real ones (-1: honest).
        qint64 claimed_size = -1;
    };
    struct Pack {
        QByteArray manifest_json;
        QString signature;
        QByteArray archive;
    };

    static constexpr auto KEY_ID = "dev-1";

    static DevPackSigner& signer() {
        static std::shared_ptr<DevPackSigner> key = DevPackSigner::generate();
        return *key;
    }
    static ContentPublicKey::Keys keys() { return {{KEY_ID, signer().public_pem()}}; }

    static QByteArray sign(const QByteArray& text) { return signer().sign(text); }

    // The manifest object of these files for this archive.
    static QJsonObject manifest(const QString& game, const QString& version, const QList<Entry>& files,
                                const QByteArray& archive) {
        QJsonArray listed;
        for (const Entry& e : files)
            listed.append(QJsonObject{{"path", e.name}, {"size", e.data.size()}, {"sha256", Crypto::sha256_hex(e.data)}});
        return QJsonObject{
            {"format", 1},
            {"game", game},
            {"key_id", KEY_ID},
            {"version", version},
            {"archive", QJsonObject{{"sha256", Crypto::sha256_hex(archive)}, {"size", archive.size()}}},
            {"files", listed},
        };
    }

    static Pack signed_pack(const QJsonObject& manifest, const QByteArray& archive) {
        Pack p;
        p.manifest_json = QJsonDocument(manifest).toJson(QJsonDocument::Compact);
        p.signature = QString::fromLatin1(sign(p.manifest_json).toBase64());
        p.archive = archive;
        return p;
    }

    // A pack whose archive holds exactly the listed files.
    static Pack pack(const QString& game, const QString& version, const QList<Entry>& files) {
        const QByteArray archive = zip(files);
        return signed_pack(manifest(game, version, files, archive), archive);
    }

    static QByteArray zip(const QList<Entry>& entries) {
        QByteArray data;
        QBuffer buffer(&data);
        QuaZip z(&buffer);
        if (!z.open(QuaZip::mdCreate)) return {};
        for (const Entry& e : entries) {
            QuaZipNewInfo info(e.name);
            if (e.symlink) info.externalAttr = quint32(0120777) << 16;  // a Unix symbolic link
            QuaZipFile f(&z);
            if (e.claimed_size < 0) {
                if (!f.open(QIODevice::WriteOnly, info)) return {};
                f.write(e.data);
                f.close();
            } else {
                // Raw deflate: zlib's stream without its 2-byte head and 4-byte check.
                const QByteArray zlib = qCompress(e.data, 9).mid(4);
                const QByteArray raw = zlib.mid(2, zlib.size() - 6);
                info.uncompressedSize = quint64(e.claimed_size);
                if (!f.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, 9, true)) return {};
                f.write(raw);
                f.close();
            }
            if (f.getZipError() != ZIP_OK) return {};
        }
        z.close();
        return data;
    }

    static bool write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }
};
