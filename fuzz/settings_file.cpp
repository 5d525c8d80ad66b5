// The settings file: the input is read as a settings file, and each of its
// lines holding two tabs also as one set(section, key, value) call, the value
// typed by its first character (b bool, i integer, r real, l list split at
// '|', anything else text). Whatever it then holds must be written and read
// back the same, through memory and through a file.
#include "engine/settings_file.h"
#include "fuzz_support.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

QVariant typed(const QString& text) {
    const QString rest = text.mid(1);
    const char16_t kind = text.isEmpty() ? u'\0' : text[0].unicode();
    switch (kind) {
    case 'b':
        return rest == "1";
    case 'i':
        return rest.toLongLong();
    case 'r':
        return rest.toDouble();
    case 'l':
        return rest.split(QLatin1Char('|'));
    default:
        return rest;
    }
}

QString describe(const SettingsFile& s) { return QString::fromUtf8(s.to_data()); }

void same(const SettingsFile& a, const SettingsFile& b, const char* how) {
    const QString why = QStringLiteral("%1:\n%2\n  read back as\n%3").arg(how, describe(a), describe(b));
    FUZZ_CHECK(a.sections() == b.sections(), why);
    for (const QString& section : a.sections()) {
        FUZZ_CHECK(a.keys(section) == b.keys(section), why);
        for (const QString& key : a.keys(section)) {
            const QVariant x = a.get(section, key), y = b.get(section, key);
            FUZZ_CHECK(x.typeId() == y.typeId() && x == y, section + "/" + key + " " + why);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    SettingsFile s;
    FUZZ_CHECK(s.load_from_data(input), "load_from_data failed");
    for (const QString& line : QString::fromUtf8(input).split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 3) continue;
        s.set(parts[0], parts[1], typed(parts[2]));
    }
    for (const QString& section : s.sections()) {
        FUZZ_CHECK(SettingsFile::is_valid_section(section), section);
        for (const QString& key : s.keys(section)) {
            FUZZ_CHECK(SettingsFile::is_valid_key(key), key);
            FUZZ_CHECK(s.has(section, key), key);
        }
    }

    const QByteArray written = s.to_data();
    SettingsFile again;
    FUZZ_CHECK(again.load_from_data(written), "load_from_data failed");
    same(s, again, "in memory");
    FUZZ_CHECK(again.to_data() == written, "written twice, two texts");

    QTemporaryDir tmp;
    FUZZ_CHECK(tmp.isValid(), "no temporary folder");
    const QString path = QDir(tmp.path()).filePath("sub/settings.ini");
    FUZZ_CHECK(s.save(path), path);
    SettingsFile from_disk;
    FUZZ_CHECK(from_disk.load(path), path);
    same(s, from_disk, "through a file");
    return 0;
}
