#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// A sectioned file of typed values: bool, integer (qint64), real (double),
// text and list of texts. On disk: "[section]" lines and "key=value" lines
// whose value is a JSON literal; ';' and '#' start comment lines. Lines it
// can't read are skipped, so a damaged file loses only those lines.
class SettingsFile {
public:
    // A bigger file is refused whole: no settings need this much, and reading
    // one would hold up the start.
    static constexpr qint64 MAX_FILE_BYTES = 1024 * 1024;

    // False when the file is missing, unreadable or bigger than
    // MAX_FILE_BYTES; the settings are then empty.
    bool load(const QString& path);
    // Whether the last load refused its file for its size.
    bool was_too_large() const { return _too_large; }
    bool load_from_data(const QByteArray& data);
    // Atomic; creates the folder. False when the file could not be written.
    bool save(const QString& path) const;
    QByteArray to_data() const;

    QVariant get(const QString& section, const QString& key, const QVariant& def = {}) const;
    // Other value types are stored as text when they have one. Names that
    // could not be read back (empty, with line breaks, '=' in a key, ']' in
    // a section, surrounding spaces) are refused and nothing is stored.
    void set(const QString& section, const QString& key, const QVariant& value);
    bool has(const QString& section, const QString& key) const;
    void erase(const QString& section, const QString& key);
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    static bool is_valid_section(const QString& section);
    static bool is_valid_key(const QString& key);

private:
    using Entry = QPair<QString, QVariant>;
    struct Section {
        QString name;
        QList<Entry> entries;
        QHash<QString, qsizetype> index;  // key -> position in entries
    };

    Section* _find(const QString& section);
    const Section* _find(const QString& section) const;
    void _clear();
    void _store(const QString& section, const QString& key, QVariant value);

    // Kept in the order first written, so a saved file reads like the last one.
    QList<Section> _sections;
    QHash<QString, qsizetype> _section_index;  // name -> position in _sections
    bool _too_large = false;
};
