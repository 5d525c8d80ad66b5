/*
 * Matches request paths against patterns segment by segment and collects what the wildcards stood
 * for.
 */
#include "devserver/dev_path_pattern.h"

#include <QUrl>

QStringList DevPathPattern::split(const QString& path) {
    // Empty parts are dropped, so "/a//b/" and "a/b" split alike.
    QStringList segments = path.split('/', Qt::SkipEmptyParts);
    for (QString& s : segments) {
        if (s.contains('%')) s = QUrl::fromPercentEncoding(s.toUtf8());
    }
    return segments;
}

bool DevPathPattern::match(const QStringList& pattern, const QStringList& path,
                           QStringList* captures) {
    if (pattern.size() != path.size()) return false;
    QStringList caught;
    for (int i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == "*") {
            caught << path[i];
        } else if (pattern[i] != path[i]) {
            return false;
        }
    }
    // Written on a full match alone, so a failed attempt leaves the caller's list as it was.
    if (captures) *captures = caught;
    return true;
}

bool DevPathPattern::match(const QString& pattern, const QString& path, QStringList* captures) {
    return match(split(pattern), split(path), captures);
}
