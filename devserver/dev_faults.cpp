/*
 * Keeps the active faults and hands out the first that matches a request. Fire counts live in a
 * list of their own, so they can still be read after a fault has fired and gone, been removed or
 * been cleared.
 */
#include "devserver/dev_faults.h"

#include "devserver/dev_path_pattern.h"

DevFaults::Id DevFaults::add(const DevFault& fault) {
    const Id id = _next_id++;
    _faults.append({id, fault});
    _fired.append({id, 0});
    return id;
}

bool DevFaults::remove(Id id) {
    for (int i = 0; i < _faults.size(); ++i) {
        if (_faults[i].id == id) {
            _faults.removeAt(i);
            return true;
        }
    }
    return false;
}

void DevFaults::clear() {
    _faults.clear();
}

std::optional<DevFault> DevFaults::take(const QString& method, const QString& path) {
    for (int i = 0; i < _faults.size(); ++i) {
        const DevFault& f = _faults[i].fault;
        if (f.method != "*" && f.method.compare(method, Qt::CaseInsensitive) != 0) continue;
        if (!DevPathPattern::match(f.path, path)) continue;
        const Id id = _faults[i].id;
        for (auto& p : _fired) {
            if (p.first == id) ++p.second;
        }
        // Copied before the removal, because f refers to the entry that removeAt destroys.
        DevFault out = f;
        if (!f.sticky) _faults.removeAt(i);
        return out;
    }
    return std::nullopt;
}

int DevFaults::fired(Id id) const {
    for (const auto& p : _fired) {
        if (p.first == id) return p.second;
    }
    return 0;
}
