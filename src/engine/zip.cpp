/*
 * Lists and reads the entries of a zip file, and builds a new zip in memory. open() must succeed
 * before read() can reach an entry, while write() uses no state of an object. Errors can surface
 * as late as the closing of an entry, so both reading and writing check getZipError() after
 * close().
 */
#include "engine/zip.h"

#include <QBuffer>

#include <algorithm>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {
constexpr qint64 READ_BLOCK = 64 * 1024;
}

Zip::Zip(const QString& path) : _path(path) {}

Zip::~Zip() = default;

bool Zip::open() {
    _names.clear();
    _zip = std::make_unique<QuaZip>(_path);
    if (!_zip->open(QuaZip::mdUnzip)) {
        _zip.reset();
        return false;
    }
    for (bool more = _zip->goToFirstFile(); more; more = _zip->goToNextFile())
        _names.append(_zip->getCurrentFileName());
    // The loop stops the same way after the last entry and on an error; the code tells which it
    // was.
    if (_zip->getZipError() != UNZ_OK) {
        _zip.reset();
        _names.clear();
        return false;
    }
    return true;
}

Zip::Read Zip::read(const QString& name, qint64 max_bytes, QByteArray* out) {
    out->clear();
    if (!_zip) return Read::Damaged;
    if (!_zip->setCurrentFile(name, QuaZip::csSensitive)) return Read::Missing;
    QuaZipFile file(_zip.get());
    if (!file.open(QIODevice::ReadOnly)) return Read::Damaged;
    for (;;) {
        // Never more than one byte past the limit is inflated.
        const QByteArray block = file.read(std::min<qint64>(READ_BLOCK, max_bytes + 1 - out->size()));
        if (block.isEmpty()) break;
        // With a limit of 100000, reads of 65536 and then 34465 bytes may reach 100001, which is
        // refused; an entry of exactly 100000 passes.
        if (out->size() + block.size() > max_bytes) {
            out->clear();
            file.close();
            return Read::TooLarge;
        }
        out->append(block);
    }
    // Taken before close(), which reports its own outcome through the same code.
    const bool read_error = file.getZipError() != UNZ_OK;
    file.close();  // checks the CRC of what was read whole
    if (read_error || file.getZipError() != UNZ_OK) {
        out->clear();
        return Read::Damaged;
    }
    return Read::Ok;
}

QByteArray Zip::write(const QList<QPair<QString, QByteArray>>& files) {
    QByteArray data;
    QBuffer buffer(&data);
    {
        QuaZip zip(&buffer);
        zip.setUtf8Enabled(true);
        if (!zip.open(QuaZip::mdCreate)) return {};
        for (const auto& [name, bytes] : files) {
            QuaZipFile file(&zip);
            if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name))) return {};
            if (file.write(bytes) != bytes.size()) return {};
            file.close();
            if (file.getZipError() != ZIP_OK) return {};
        }
        // Writes the central directory, without which the data is no complete zip.
        zip.close();
        if (zip.getZipError() != ZIP_OK) return {};
    }
    return data;
}
