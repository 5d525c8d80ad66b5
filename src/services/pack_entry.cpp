/*
 * Turns a pack record into a JSON object and back. Both directions spell out the same keys, so a
 * key changed in one must change in the other.
 */
#include "services/pack_entry.h"

#include <QJsonArray>

QJsonObject PackEntry::to_json() const {
    return QJsonObject{
        {"release", release},
        {"number", number},
        {"version", version},
        {"sha256", sha256},
        {"dir", dir},
        {"files", QJsonArray::fromStringList(files)},
        {"installed_at", installed_at},
    };
}

PackEntry PackEntry::from_json(const QJsonValue& value) {
    PackEntry e;
    if (!value.isObject()) return e;
    const QJsonObject o = value.toObject();
    e.release = o.value("release").toString();
    e.number = o.value("number").toInteger();
    e.version = o.value("version").toString();
    e.sha256 = o.value("sha256").toString();
    e.dir = o.value("dir").toString();
    for (const QJsonValue& f : o.value("files").toArray()) {
        // One item that isn't a string drops the whole record, since a shortened list would pass
        // for a complete one.
        if (!f.isString()) return PackEntry{};
        e.files.append(f.toString());
    }
    e.installed_at = o.value("installed_at").toString();
    return e;
}
