#pragma once

#include <QString>

// The outcome of an app-update step (a download, an install, the whole
// update): ok, or the text to show and the kind of failure; the installer's
// path when the step produced one.
struct AppUpdateResult {
    bool ok = true;
    QString error;
    QString kind;
    QString path;

    static AppUpdateResult success(const QString& path = {}) { return AppUpdateResult{true, {}, {}, path}; }
    static AppUpdateResult failure(const QString& error, const QString& kind) {
        return AppUpdateResult{false, error, kind, {}};
    }
};
