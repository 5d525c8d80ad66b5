#pragma once

#include <QByteArray>
#include <QDebug>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A broken promise is a finding: print what was seen and abort, so libFuzzer
// keeps the input that showed it.
#define FUZZ_CHECK(cond, detail)                                                              \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            fprintf(stderr, "FINDING %s:%d: %s\n  %s\n", __FILE__, __LINE__, #cond,           \
                    qPrintable(QString(detail)));                                             \
            abort();                                                                          \
        }                                                                                     \
    } while (0)

namespace fuzz {

// Qt's warnings (a damaged ledger, a bad regular expression match) would only
// slow every run down.
inline void quiet_qt() {
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtFatalMsg) {
            fprintf(stderr, "qFatal: %s\n", qPrintable(msg));
            abort();
        }
    });
}

// Fixed-size values off the front of the input, then the rest as bytes.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : _data(data), _size(size) {}

    bool empty() const { return _at >= _size; }

    template <typename T>
    T take() {
        T value{};
        const size_t n = std::min(sizeof(T), _size - _at);
        std::memcpy(&value, _data + _at, n);
        _at += n;
        return value;
    }

    QByteArray rest() {
        const QByteArray out(reinterpret_cast<const char*>(_data + _at), qsizetype(_size - _at));
        _at = _size;
        return out;
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

}  // namespace fuzz
