#include "core/j.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// A server record as the app sees it: parsed from JSON text.
QJsonValue record(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

}  // namespace

TEST(J, TextReadsEveryKindOfMember) {
    const QJsonValue d = record(R"({"s":"hi","round":57.0,"whole":57,"half":12.5,"big":1e15,
                                   "neg":-3.0,"t":true,"f":false,"n":null,"list":[1,"a"],"o":{"k":1}})");
    struct Case {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"s", "hi"},         {"round", "57"},        {"whole", "57"},       {"half", "12.5"},
        {"neg", "-3"},       {"t", "true"},          {"f", "false"},        {"n", "dflt"},
        {"missing", "dflt"}, {"list", "[1,\"a\"]"}, {"o", "{\"k\":1}"},
    };
    for (const Case& c : cases) EXPECT_EQ(J::text(d, c.key, "dflt"), c.text) << c.key;
    EXPECT_EQ(J::text(d, "missing"), QString());
    EXPECT_EQ(J::text(QJsonValue(12.5), "half", "dflt"), "dflt");
    EXPECT_EQ(J::text(QJsonArray{1, 2}, "0", "dflt"), "dflt");
    EXPECT_EQ(J::text(QJsonObject{{"x", 1e20}}, "x"), "1e+20");
}

TEST(J, NumReadsWholeNumbers) {
    const QJsonValue d = record(R"({"i":42,"s":"42","neg":"-7","plus":"+7","frac":"4.2","spaced":" 4",
                                   "r":4.9,"nr":-4.9,"t":true,"n":null,"huge":1e300,"long":"99999999999999999999",
                                   "exact":9007199254740993,"o":{}})");
    struct Case {
        const char* key;
        qint64 value;
    };
    const Case cases[] = {
        {"i", 42},       {"s", 42},      {"neg", -7},    {"plus", 7},      {"frac", -1},
        {"spaced", -1},  {"r", 4},       {"nr", -4},     {"t", -1},        {"n", -1},
        {"missing", -1}, {"huge", -1},   {"long", -1},   {"exact", 9007199254740993}, {"o", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(J::num(d, c.key, -1), c.value) << c.key;
    EXPECT_EQ(J::num(d, "missing"), 0);
    EXPECT_EQ(J::num(QJsonValue("42"), "s", 9), 9);
}

TEST(J, ObjReadsOnlyObjects) {
    const QJsonValue d = record(R"({"round":{"uuid":"r1"},"list":[{"a":1}],"text":"{}"})");
    EXPECT_EQ(J::text(J::obj(d, "round"), "uuid"), "r1");
    EXPECT_TRUE(J::obj(d, "list").isEmpty());
    EXPECT_TRUE(J::obj(d, "text").isEmpty());
    EXPECT_TRUE(J::obj(d, "missing").isEmpty());
    EXPECT_TRUE(J::obj(QJsonValue(), "round").isEmpty());
    // Chained reads through missing levels fall back quietly.
    EXPECT_EQ(J::num(J::obj(J::obj(d, "nope"), "deeper"), "n", 5), 5);
}
