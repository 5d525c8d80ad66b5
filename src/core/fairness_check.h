#pragma once

#include <QString>

// The result of re-deriving a round's outcome on the device.
struct FairnessCheck {
    // The outcome could be re-derived.
    bool available = false;
    // The revealed seed hashes to the published commitment.
    bool commitment_ok = false;
    // Both the commitment holds and the derived outcome equals the server's.
    bool matches_server = false;
    QString derived_outcome;
    // Why the check is not available; empty otherwise.
    QString reason;
};
