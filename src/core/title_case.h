#pragma once

#include <QString>

// Server codes as words: "ADMIN_ADJUSTMENT" reads "Admin Adjustment",
// "someType" "Some Type", "round2" "Round 2".
class TitleCase {
public:
    TitleCase() = delete;

    static QString of(const QString& code);
};
