#include "engine/device.h"

#include "engine/crypto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSysInfo>

namespace {

constexpr int GENERATED_ID_BYTES = 16;

bool looks_like_id(const QString& text) {
    static const QRegularExpression HEX(QStringLiteral("\\A[0-9a-f]{32,64}\\z"));
    return HEX.match(text).hasMatch();
}

QString stored_or_new(const QString& path) {
    if (path.isEmpty()) return {};
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromLatin1(in.read(256)).trimmed();
        if (looks_like_id(text)) return text;
    }
    const QByteArray random = Crypto::random_bytes(GENERATED_ID_BYTES);
    if (random.size() != GENERATED_ID_BYTES) return {};
    const QString id = QString::fromLatin1(random.toHex());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    // An id that can't be kept still serves this run.
    if (out.open(QIODevice::WriteOnly)) {
        out.write(id.toLatin1());
        out.commit();
    }
    return id;
}

}  // namespace

QString Device::unique_id(const QString& fallback_file) {
    return unique_id_from(QSysInfo::machineUniqueId(), fallback_file);
}

QString Device::unique_id_from(const QByteArray& system_id, const QString& fallback_file) {
    const QByteArray trimmed = system_id.trimmed();
    // The machine id is shared by every program on the machine; a digest of
    // it with our own name keeps ours from being linked to theirs.
    if (!trimmed.isEmpty()) return Crypto::sha256_hex(QByteArrayLiteral("mirovel-device:") + trimmed);
    return stored_or_new(fallback_file);
}

bool Device::can_vibrate() { return false; }

void Device::vibrate(int msec) {
    // No vibration motor outside the phone edition's devices.
    Q_UNUSED(msec);
}
