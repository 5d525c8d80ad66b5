#pragma once

#include <QString>
#include <QStringList>

// Paths split into segments; "*" in a pattern matches any one segment and is
// captured in order. Paths come percent-encoded: a segment is decoded after
// the split, so an encoded slash stays inside its segment.
class DevPathPattern {
public:
    static QStringList split(const QString& path);
    static bool match(const QStringList& pattern, const QStringList& path,
                      QStringList* captures = nullptr);
    static bool match(const QString& pattern, const QString& path,
                      QStringList* captures = nullptr);
};
