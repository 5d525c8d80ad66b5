#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringView>

// Compact JSON text appended straight to a buffer, byte for byte what
// QJsonDocument::Compact writes for the same values (keys in the object's
// order, which is sorted), except that U+FEFF is written as \ufeff: Qt's
// reader drops one that starts a string. Files written the old way, through
// QJsonDocument, read the same.
class JsonText {
public:
    // A quoted, escaped string.
    static void append_string(QByteArray& out, QStringView text);
    static void append_integer(QByteArray& out, qint64 n);
    static void append_value(QByteArray& out, const QJsonValue& v);
    static void append_object(QByteArray& out, const QJsonObject& o);
    static void append_array(QByteArray& out, const QJsonArray& a);

    // For a writer of a record of known shape, which writes it at a raw
    // position: room for at most `extra` more bytes (grown geometrically),
    // where they start, and the end to cut back to once written.
    static char* extend(QByteArray& out, qsizetype extra);
    static void cut_at(QByteArray& out, const char* end);
    // The most bytes write_string can take for a text.
    static qsizetype max_string_size(QStringView text) { return 6 * text.size() + 2; }
    static constexpr qsizetype MAX_INTEGER_SIZE = 20;
    // Each returns one past what it wrote.
    static char* write_string(char* at, QStringView text);
    static char* write_integer(char* at, qint64 n);
};
