#pragma once

#include "devserver/dev_fault.h"

#include <QList>
#include <optional>

// The faults switched on, in the order they were added. The first one that
// matches a request fires; a one-shot fault is removed when it fires.
class DevFaults {
public:
    using Id = int;

    Id add(const DevFault& fault);
    bool remove(Id id);
    void clear();
    // The fault that fires for this request, consumed when it is one-shot.
    std::optional<DevFault> take(const QString& method, const QString& path);
    int size() const { return static_cast<int>(_faults.size()); }
    // How many times the fault has fired so far (0 for an unknown id).
    int fired(Id id) const;

private:
    struct Entry {
        Id id;
        DevFault fault;
    };
    QList<Entry> _faults;
    QList<QPair<Id, int>> _fired;
    Id _next_id = 1;
};
