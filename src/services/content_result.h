#pragma once

#include <QString>

// The outcome of a content-pack step (a download, a check, an install):
// ok, or the text to show and the kind of failure the callers act on.
struct ContentResult {
    bool ok = true;
    QString error;
    QString kind;

    static ContentResult success() { return {}; }
    static ContentResult failure(const QString& error, const QString& kind = {}) {
        return ContentResult{false, error, kind};
    }
};
