#include "core/json_text.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// What Qt writes for a value, with U+FEFF escaped as the ledger's files have it.
QByteArray qt_text(const QJsonValue& v) {
    QByteArray text = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    text = text.mid(1, text.size() - 2);
    return text.replace("\xEF\xBB\xBF", "\\ufeff");
}

QString units(std::initializer_list<char16_t> list) {
    QString s;
    for (char16_t u : list) s.append(QChar(u));
    return s;
}

QString control_characters() {
    QString s;
    for (char16_t u = 0; u < 0x20; ++u) s.append(QChar(u));
    return s;
}

// Each unit at either side of a boundary of what is written as it is, alone
// in a block of plain text, first and last in it.
QList<QString> units_at_block_edges() {
    QList<QString> out;
    for (char16_t u : {0x00, 0x1f, 0x20, 0x21, 0x22, 0x23, 0x5b, 0x5c, 0x5d, 0x7e, 0x7f, 0x80, 0xff, 0x100, 0x7ff,
                       0x800, 0xd7ff, 0xd800, 0xdc00, 0xdfff, 0xe000, 0xfefe, 0xfeff, 0xff00, 0xffff}) {
        out.append(QString(QChar(u)) + QStringLiteral("bcdefghijklmnop"));
        out.append(QStringLiteral("abcdefg") + QChar(u) + QStringLiteral("ijklmnop"));
    }
    return out;
}

// Texts around the eight-unit blocks the writer takes at once, and every
// kind of unit it must escape or encode.
const QList<QString>& awkward_texts() {
    static const QList<QString> texts = QList<QString>{
        QString(),
        QStringLiteral("a"),
        QStringLiteral("1234567"),
        QStringLiteral("12345678"),
        QStringLiteral("123456789"),
        QStringLiteral("sw-0123456789abcdef0123456789abcdef"),
        QStringLiteral("\"quoted\" at 0"),
        QStringLiteral("1234567\"9"),
        QStringLiteral("12345678\"abcdefgh\""),
        QStringLiteral("back\\slash and / slash"),
        control_characters(),
        QStringLiteral("1234567\n\t\r\b\f\x01\x1f"),
        units({0x7f, 0x80, 0xe9, 0x7ff, 0x800, 0x2028, 0xfffd, 0xfffe, 0xffff}),
        QStringLiteral("\uFEFFstarts"),
        QStringLiteral("in\uFEFFside and at the end\uFEFF"),
        QStringLiteral("12345678\uFEFF\uFEFF"),
        QString::fromUtf8("\xF0\x9F\x98\x80 \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF"),  // U+1F600, U+10000, U+10FFFF
        units({'a', 0xd800}),                                                  // lone high surrogate at the end
        units({0xd800, 'a', 0xdc00, 'b'}),                                     // lone high, lone low
        units({0xd83d, 0xd83d, 0xde00}),                                       // high, then a whole pair
        units({0xde00, 0xd83d}),                                               // low before high
        QString(60, QLatin1Char('x')) + QLatin1Char('"') + QString(60, QChar(0x4e2d)),
    } + units_at_block_edges();
    return texts;
}

}  // namespace

TEST(JsonText, StringsAreWhatQtWrites) {
    for (const QString& text : awkward_texts()) {
        QByteArray out = "prefix";
        JsonText::append_string(out, text);
        EXPECT_EQ(out, "prefix" + qt_text(text)) << text.toStdString();
        // Not at the start of its buffer, so not aligned as an allocation is.
        if (text.size() > 1) {
            QByteArray tail;
            JsonText::append_string(tail, QStringView(text).mid(1));
            EXPECT_EQ(tail, qt_text(text.mid(1))) << text.toStdString();
        }
        EXPECT_LE(qt_text(text).size(), JsonText::max_string_size(text)) << text.toStdString();
    }
}

TEST(JsonText, ValuesAreWhatQtWrites) {
    const QJsonValue values[] = {
        QJsonValue(0),
        QJsonValue(-1),
        QJsonValue(std::numeric_limits<qint64>::max()),
        QJsonValue(std::numeric_limits<qint64>::min()),
        QJsonValue(qint64(9007199254740993)),
        QJsonValue(0.1),
        QJsonValue(-2.5),
        QJsonValue(100.0),
        QJsonValue(-0.0),
        QJsonValue(1e15),
        QJsonValue(1e16),
        QJsonValue(1e21),
        QJsonValue(1e-7),
        QJsonValue(123456789012.5),
        QJsonValue(5e-324),
        QJsonValue(1.7976931348623157e308),
        QJsonValue(std::nan("")),
        QJsonValue(std::numeric_limits<double>::infinity()),
        QJsonValue(true),
        QJsonValue(false),
        QJsonValue(QJsonValue::Null),
        QJsonValue(QJsonValue::Undefined),
        QJsonValue(QJsonArray{}),
        QJsonValue(QJsonObject{}),
        QJsonValue(QJsonArray{1, "x", QJsonValue::Null, true, QJsonObject{}, QJsonArray{QJsonArray{}}}),
        QJsonValue(QJsonObject{{"b", QJsonObject{{"c", QJsonArray{1.5, "\uFEFF"}}}}, {"a", QJsonArray{}}}),
        // Keys sort by their UTF-16 units and are escaped like any text.
        QJsonValue(QJsonObject{{"z", 1},
                               {"Z", 2},
                               {QString::fromUtf8("\xC3\xA9"), 3},
                               {QString::fromUtf8("\xF0\x9F\x98\x80"), 4},
                               {QString::fromUtf8("\xEF\xBD\x9A"), 5},
                               {"\"\\\n", 6},
                               {"\uFEFFkey", 7}}),
        QJsonDocument::fromJson(R"({"k": "v", "n": 1.0, "big": 100000000000000000000, "list": [0.5, -0, 1e2]})")
            .object(),
    };
    for (const QJsonValue& v : values) {
        QByteArray out = "[";
        JsonText::append_value(out, v);
        EXPECT_EQ(out, "[" + qt_text(v)) << qt_text(v).toStdString();
    }
    for (const QString& text : awkward_texts()) {
        QByteArray out;
        JsonText::append_value(out, QJsonObject{{text, text}});
        EXPECT_EQ(out, qt_text(QJsonObject{{text, text}})) << text.toStdString();
    }
}
