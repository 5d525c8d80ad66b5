#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class QuaZip;

// A ZIP archive over QuaZip: its entry names and one entry's data at a time,
// and writing a plain archive. Names come back exactly as stored; nothing here
// turns them into paths or looks at entry attributes.
class Zip {
public:
    enum class Read {
        Ok,
        Missing,   // no entry of that name
        TooLarge,  // more than the limit came out
        Damaged,   // the entry can't be read or fails its checksum
    };

    explicit Zip(const QString& path);
    ~Zip();
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    // False when the file is not a readable ZIP archive.
    bool open();
    // Every entry's name in archive order, folders ("name/") included.
    const QStringList& names() const { return _names; }
    // The first entry of that name, uncompressed. Reading stops as soon as
    // more than max_bytes have come out, whatever the entry claims.
    Read read(const QString& name, qint64 max_bytes, QByteArray* out);

    // An archive of these files (name, data), deflated, in this order; empty
    // when it could not be made.
    static QByteArray write(const QList<QPair<QString, QByteArray>>& files);

private:
    QString _path;
    std::unique_ptr<QuaZip> _zip;
    QStringList _names;
};
