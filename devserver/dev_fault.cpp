/*
 * Builds the fault records that tests switch on. Fields not passed in keep their defaults, so each
 * fault fires once unless made sticky, and a drop or replacement has no delay unless the caller
 * sets delay_ms on the result.
 */
#include "devserver/dev_fault.h"

DevFault DevFault::delay(const QString& method, const QString& path, qint64 ms, When when) {
    DevFault f;
    f.method = method;
    f.path = path;
    f.kind = Kind::Delay;
    f.when = when;
    f.delay_ms = ms;
    return f;
}

DevFault DevFault::drop(const QString& method, const QString& path, When when) {
    DevFault f;
    f.method = method;
    f.path = path;
    f.kind = Kind::Drop;
    f.when = when;
    return f;
}

DevFault DevFault::replace(const QString& method, const QString& path, int status,
                           const QByteArray& body, const QByteArray& content_type, When when) {
    DevFault f;
    f.method = method;
    f.path = path;
    f.kind = Kind::Replace;
    f.when = when;
    f.status = status;
    f.body = body;
    f.content_type = content_type;
    return f;
}
