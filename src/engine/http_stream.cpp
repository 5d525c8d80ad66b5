/*
 * Looks headers up in arrival order, ignoring the name's case.
 */
#include "engine/http_stream.h"

QByteArray HttpStream::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}
