#pragma once

#include <QString>

// Request keys: prefix (at most 16 characters), "-", 24 lower-case hex digits.
class Idempotency {
public:
    static QString new_key(const QString& prefix);
    static bool is_valid(const QString& key);
};
