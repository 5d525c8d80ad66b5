/*
 * Writes JSON values as compact UTF-8 text at the end of a byte buffer. Values are dispatched by
 * type, and arrays and objects recurse through the same dispatcher. Strings and integers go
 * through raw writers that check no bounds: extend first makes room for the worst case, the writer
 * fills it and returns its end, and cut_at drops the unused rest. That order has to hold for each
 * raw write.
 */
#include "core/json_text.h"

#include "core/j.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char HEX[] = "0123456789abcdef";
constexpr char16_t BYTE_ORDER_MARK = 0xFEFF;

char* escaped_unit(char* p, char16_t u) {
    *p++ = '\\';
    *p++ = 'u';
    *p++ = HEX[(u >> 12) & 0xf];
    *p++ = HEX[(u >> 8) & 0xf];
    *p++ = HEX[(u >> 4) & 0xf];
    *p++ = HEX[u & 0xf];
    return p;
}

// Written as it is: printable ASCII but the quote and the backslash.
bool is_plain(char16_t u) { return (u - 0x20u) < 0x60u && u != '"' && u != '\\'; }

}  // namespace

// The new bytes are uninitialised until written, and the returned pointer holds only until the
// buffer next grows. With size 90, capacity 100 and 20 more bytes wanted, it reserves 200 rather
// than 110, so repeated appends seldom reallocate.
char* JsonText::extend(QByteArray& out, qsizetype extra) {
    const qsizetype at = out.size();
    if (at + extra > out.capacity()) out.reserve(std::max(at + extra, 2 * out.capacity()));
    out.resize(at + extra);
    return out.data() + at;
}

// The end must point into the buffer's present storage, at or before its size; one kept from
// before a reallocation would give a meaningless length.
void JsonText::cut_at(QByteArray& out, const char* end) { out.resize(end - out.constData()); }

// The caller provides max_string_size bytes: at worst each unit becomes a six-byte escape, plus
// the two quotes.
char* JsonText::write_string(char* p, QStringView text) {
    const char16_t* src = text.utf16();
    const char16_t* const end = src + text.size();
    *p++ = '"';
    while (src != end) {
#if defined(__SSE2__)
        // Most texts are plain ASCII: eight units checked and narrowed at once.
        while (end - src >= 8) {
            // Unaligned load, since the text may start at any even address.
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
            // Unsigned u - 0x20 < 0x60, through a signed compare with the top bits flipped.
            const __m128i flipped = _mm_xor_si128(_mm_sub_epi16(u, _mm_set1_epi16(0x20)), _mm_set1_epi16(-0x8000));
            // SSE2 compares 16-bit units only as signed. 'A' (0x41) becomes 0x21, then -32735 once
            // flipped, below the bound of -32672; a unit under 0x20 wraps round to a large value
            // and fails.
            __m128i plain = _mm_cmplt_epi16(flipped, _mm_set1_epi16(0x60 - 0x8000));
            plain = _mm_andnot_si128(_mm_cmpeq_epi16(u, _mm_set1_epi16('"')), plain);
            plain = _mm_andnot_si128(_mm_cmpeq_epi16(u, _mm_set1_epi16('\\')), plain);
            // One special unit among the eight sends the block to the loop below, which writes up
            // to and including that unit before eight are tried again.
            if (_mm_movemask_epi8(plain) != 0xffff) break;
            // All eight units are below 0x80 here, so the saturating pack changes none; its low
            // half is the eight bytes wanted.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(u, u));
            src += 8;
            p += 8;
        }
#endif
        while (src != end && is_plain(*src)) *p++ = char(*src++);
        // The plain run may have used up the text, and the next line reads a unit.
        if (src == end) break;
        const char16_t u = *src++;
        if (u < 0x80) {
            char named = 0;
            switch (u) {
            case '"': named = '"'; break;
            case '\\': named = '\\'; break;
            case '\b': named = 'b'; break;
            case '\f': named = 'f'; break;
            case '\n': named = 'n'; break;
            case '\r': named = 'r'; break;
            case '\t': named = 't'; break;
            default: break;
            }
            if (named) {
                *p++ = '\\';
                *p++ = named;
            } else {
                // Control characters without a short escape, such as 0x01.
                p = escaped_unit(p, u);
            }
        } else if (u < 0x800) {
            *p++ = char(0xc0 | (u >> 6));
            *p++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && src != end && QChar::isLowSurrogate(*src)) {
            // Takes the second unit of the pair too: D83D DE00 is U+1F600, written f0 9f 98 80.
            const char32_t c = QChar::surrogateToUcs4(u, *src++);
            *p++ = char(0xf0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3f));
            *p++ = char(0x80 | ((c >> 6) & 0x3f));
            *p++ = char(0x80 | (c & 0x3f));
        } else if (QChar::isSurrogate(u) || u == BYTE_ORDER_MARK) {
            // A lone surrogate has no UTF-8 form; Qt writes it escaped too.
            p = escaped_unit(p, u);
        } else {
            *p++ = char(0xe0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3f));
            *p++ = char(0x80 | (u & 0x3f));
        }
    }
    *p++ = '"';
    return p;
}

char* JsonText::write_integer(char* p, qint64 n) {
    char digits[MAX_INTEGER_SIZE];
    // Digits come out lowest first, so they are filled in from the back. Twenty places hold the
    // longest case, the sign and 19 digits of -2^63.
    char* d = digits + sizeof digits;
    // As unsigned, so the most negative number has its magnitude.
    quint64 m = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    // Tested at the end so that 0 still gives one digit.
    do {
        *--d = char('0' + m % 10);
        m /= 10;
    } while (m != 0);
    if (n < 0) *--d = '-';
    const qsizetype size = digits + sizeof digits - d;
    std::memcpy(p, d, size);
    return p + size;
}

void JsonText::append_string(QByteArray& out, QStringView text) {
    cut_at(out, write_string(extend(out, max_string_size(text)), text));
}

void JsonText::append_integer(QByteArray& out, qint64 n) {
    cut_at(out, write_integer(extend(out, MAX_INTEGER_SIZE), n));
}

void JsonText::append_value(QByteArray& out, const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Bool:
        out.append(v.toBool() ? "true" : "false");
        break;
    case QJsonValue::Double:
        // Whole numbers held as integers are written in full.
        if (J::is_integer(v)) {
            append_integer(out, v.toInteger());
        } else {
            const double d = v.toDouble();
            // JSON has no form for infinity or NaN, so they become null.
            if (std::isfinite(d)) out.append(QByteArray::number(d, 'g', QLocale::FloatingPointShortest));
            else out.append("null");
        }
        break;
    case QJsonValue::String:
        append_string(out, v.toString());
        break;
    case QJsonValue::Array:
        append_array(out, v.toArray());
        break;
    case QJsonValue::Object:
        append_object(out, v.toObject());
        break;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out.append("null");
        break;
    }
}

void JsonText::append_object(QByteArray& out, const QJsonObject& o) {
    out.append('{');
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        if (it != o.constBegin()) out.append(',');
        append_string(out, it.key());
        out.append(':');
        append_value(out, it.value());
    }
    out.append('}');
}

void JsonText::append_array(QByteArray& out, const QJsonArray& a) {
    out.append('[');
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (i > 0) out.append(',');
        append_value(out, a.at(i));
    }
    out.append(']');
}
