/*
 * Keeps typed settings in memory by section and key, and turns them into text and back. Lines read
 * by load_from_data() get their value from parse_literal(), and values given to set() pass through
 * normalized(); both then go to _store(), so what is held is a bool, qint64, double, text or list
 * of texts, the types literal() can write so that they read back the same. Sections and entries
 * sit in ordered lists, each with a hash from name to position, so a change to a list must mend
 * its hash in the same call.
 */
#include "engine/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>
#include <limits>

namespace {

// trimmed() takes line breaks off the ends of a name only; one in the middle would split its line
// in the file. The two separators are named because they are not in the Other_Control category.
bool has_control_char(const QString& s) {
    for (QChar c : s)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return true;
    return false;
}

QString json_string(const QString& s) {
    // A JSON document needs an array or object as its root, so the text travels as a one-element
    // array. Line breaks in it come out escaped, which keeps the value on one line.
    QByteArray array = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    // Qt's reader drops a U+FEFF that starts a string; escaped it is kept.
    array.replace("\xEF\xBB\xBF", "\\ufeff");
    return QString::fromUtf8(array.mid(1, array.size() - 2));  // strip "[" and "]"
}

QString real_text(double v) {
    // The fewest digits that read back as the same double: 0.1 stays 0.1. A large value such as
    // 1e+20 has an exponent, which already keeps it from being read as an integer.
    QString text = QString::number(v, 'g', QLocale::FloatingPointShortest);
    // Keep a whole real a real when read back: 15 would come back an integer.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
}

// The JSON literal of a stored value (empty when it has none).
QString literal(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        // JSON has no literal for infinity or NaN; the empty result makes to_data() leave the
        // entry out.
        return std::isfinite(d) ? real_text(d) : QString();
    }
    case QMetaType::QStringList: {
        QStringList items;
        for (const QString& s : v.toStringList()) items << json_string(s);
        return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    default:
        // An empty text still gives two quote characters, so to_data() writes it and does not take
        // it for a value without a literal.
        return json_string(v.toString());
    }
}

// A value as it will be kept, or an invalid variant when it has no supported form.
QVariant normalized(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::LongLong:
        // Widened to qint64 because literal() knows LongLong alone among the integers: an Int kept
        // as it is would be written as quoted text and come back as a string.
        return QVariant(v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        // The unsigned comparison guards the range: 2^63 is one more than the largest qint64 and
        // is refused instead of turning negative.
        return ok && v.toULongLong() <= quint64(std::numeric_limits<qint64>::max()) ? QVariant(n) : QVariant();
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        return std::isfinite(d) ? QVariant(d) : QVariant();
    }
    case QMetaType::QString:
        return v;
    case QMetaType::QStringList:
        return v;
    case QMetaType::QVariantList: {
        QStringList items;
        for (const QVariant& item : v.toList()) {
            // One item without a text form refuses the whole list, not just itself. Other items
            // lose their type: 1 and true become "1" and "true".
            if (!item.canConvert<QString>()) return QVariant();
            items << item.toString();
        }
        return QVariant(items);
    }
    default:
        if (v.isValid() && v.canConvert<QString>()) return QVariant(v.toString());
        return QVariant();
    }
}

// The value of a "key=value" line, or an invalid variant when it is not one we write.
QVariant parse_literal(const QString& text) {
    static const QRegularExpression INTEGER(QStringLiteral("\\A-?[0-9]+\\z"));
    if (text == QLatin1String("true")) return QVariant(true);
    if (text == QLatin1String("false")) return QVariant(false);
    // Integers are taken out before the JSON reader, where 15 and 15.0 would both be doubles.
    // Leading zeros pass too, so 007 reads as 7.
    if (INTEGER.match(text).hasMatch()) {
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        // Digits beyond the qint64 range make the line invalid; they are not passed on to become a
        // rounded double.
        return ok ? QVariant(n) : QVariant();
    }

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return QVariant();
    const QJsonArray wrapper = doc.array();
    // An empty value gives an array of size 0 and "1.5,2.5" one of size 2; neither is a single
    // literal.
    if (wrapper.size() != 1) return QVariant();
    const QJsonValue value = wrapper.first();
    if (value.isString()) return QVariant(value.toString());
    if (value.isDouble()) return QVariant(value.toDouble());
    if (value.isArray()) {
        QStringList items;
        for (const QJsonValue& item : value.toArray()) {
            if (!item.isString()) return QVariant();
            items << item.toString();
        }
        return QVariant(items);
    }
    return QVariant();
}

}  // namespace

// set() and load_from_data() share this test, so a section name accepted for storing is accepted
// again when the saved file is read.
bool SettingsFile::is_valid_section(const QString& section) {
    return !section.isEmpty() && section == section.trimmed() && !has_control_char(section) &&
           !section.contains(QLatin1Char(']'));
}

// A key opens its line, so ';', '#' and '[' are refused at its start alone: a#b is accepted, while
// #a would be read as a comment. '=' is refused anywhere, since the first one ends the key.
bool SettingsFile::is_valid_key(const QString& key) {
    return !key.isEmpty() && key == key.trimmed() && !has_control_char(key) &&
           !key.contains(QLatin1Char('=')) && !key.startsWith(QLatin1Char(';')) &&
           !key.startsWith(QLatin1Char('#')) && !key.startsWith(QLatin1Char('[')) &&
           !key.startsWith(QChar(0xFEFF));  // read as a byte order mark
}

bool SettingsFile::load(const QString& path) {
    // Cleared before the file is opened, so each early return leaves no settings from an earlier
    // load.
    _clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // One byte past the limit also tells a file whose size is not known ahead.
    const QByteArray data = file.size() > MAX_FILE_BYTES ? QByteArray() : file.read(MAX_FILE_BYTES + 1);
    if (file.error() != QFileDevice::NoError) return false;
    if (file.size() > MAX_FILE_BYTES || data.size() > MAX_FILE_BYTES) {
        // Has to come after _clear(), which resets it, and the return must follow, as
        // load_from_data() clears again.
        _too_large = true;
        return false;
    }
    return load_from_data(data);
}

bool SettingsFile::load_from_data(const QByteArray& data) {
    _clear();
    QString current;
    const QStringList lines = QString::fromUtf8(data).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        // The mark is taken off any line, not just the first, and the second trim removes spaces
        // that stood behind it.
        if (line.startsWith(QChar(0xFEFF))) line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const QString name = line.endsWith(QLatin1Char(']')) ? line.mid(1, line.size() - 2).trimmed() : QString();
            // A broken header drops its keys rather than filing them under the previous section.
            current = is_valid_section(name) ? name : QString();
            continue;
        }
        // Splitting at the first '=' lets a value contain more of them. A result of -1 means there
        // is none, and 0 that the key is empty.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (current.isEmpty() || eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        const QVariant value = parse_literal(line.mid(eq + 1).trimmed());
        if (!is_valid_key(key) || !value.isValid()) continue;
        // A key that appears twice keeps its first place and its last value; a section that
        // appears twice is merged into one.
        _store(current, key, value);
    }
    return true;
}

QByteArray SettingsFile::to_data() const {
    QString out;
    for (const Section& section : _sections) {
        if (!out.isEmpty()) out += QLatin1Char('\n');
        out += QLatin1Char('[') + section.name + QStringLiteral("]\n");
        for (const Entry& entry : section.entries) {
            const QString value = literal(entry.second);
            if (!value.isEmpty()) out += entry.first + QLatin1Char('=') + value + QLatin1Char('\n');
        }
    }
    return out.toUtf8();
}

bool SettingsFile::save(const QString& path) const {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray data = to_data();
    // The bytes go to a temporary file that replaces the target in commit(), so a short write
    // leaves the earlier file as it was.
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QVariant SettingsFile::get(const QString& section, const QString& key, const QVariant& def) const {
    if (const Section* s = _find(section)) {
        const auto it = s->index.constFind(key);
        if (it != s->index.cend()) return s->entries.at(*it).second;
    }
    return def;
}

void SettingsFile::set(const QString& section, const QString& key, const QVariant& value) {
    if (!is_valid_section(section) || !is_valid_key(key)) return;
    const QVariant kept = normalized(value);
    // A refused value leaves the stored one untouched; an invalid variant does not erase the key.
    if (!kept.isValid()) return;
    _store(section, key, kept);
}

bool SettingsFile::has(const QString& section, const QString& key) const {
    const Section* s = _find(section);
    return s && s->index.contains(key);
}

void SettingsFile::erase(const QString& section, const QString& key) {
    const qsizetype at = _section_index.value(section, -1);
    if (at < 0) return;
    Section& s = _sections[at];
    const qsizetype position = s.index.value(key, -1);
    if (position < 0) return;
    s.entries.removeAt(position);
    s.index.remove(key);
    // Entries behind the removed one moved up by one: with a, b, c, erasing b takes c from
    // position 2 to 1.
    for (qsizetype i = position; i < s.entries.size(); ++i) s.index[s.entries.at(i).first] = i;
    if (!s.entries.isEmpty()) return;
    // A section goes with its last entry, so sections() lists none that are empty. From here on s
    // refers to a removed element and must not be used.
    _sections.removeAt(at);
    _section_index.remove(section);
    for (auto it = _section_index.begin(); it != _section_index.end(); ++it)
        if (*it > at) --*it;
}

QStringList SettingsFile::sections() const {
    QStringList names;
    for (const Section& s : _sections) names << s.name;
    return names;
}

QStringList SettingsFile::keys(const QString& section) const {
    QStringList names;
    if (const Section* s = _find(section))
        for (const Entry& entry : s->entries) names << entry.first;
    return names;
}

SettingsFile::Section* SettingsFile::_find(const QString& section) {
    const auto it = _section_index.constFind(section);
    // The pointer leads into _sections, so it holds only until a section is added or removed.
    return it == _section_index.cend() ? nullptr : &_sections[*it];
}

const SettingsFile::Section* SettingsFile::_find(const QString& section) const {
    const auto it = _section_index.constFind(section);
    return it == _section_index.cend() ? nullptr : &_sections.at(*it);
}

void SettingsFile::_clear() {
    _sections.clear();
    _section_index.clear();
    _too_large = false;
}

// Checks nothing itself: callers must have validated both names and brought the value to one of
// the supported types.
void SettingsFile::_store(const QString& section, const QString& key, QVariant value) {
    Section* s = _find(section);
    if (!s) {
        // The size before append() is the position the new section will get, so the index is
        // written first; the entry below follows the same order.
        _section_index.insert(section, _sections.size());
        _sections.append(Section{section, {}, {}});
        s = &_sections.last();
    }
    const auto it = s->index.constFind(key);
    if (it != s->index.cend()) {
        s->entries[*it].second = std::move(value);
        return;
    }
    s->index.insert(key, s->entries.size());
    s->entries.append(Entry(key, std::move(value)));
}
