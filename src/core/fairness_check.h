#pragma once

#include <QString>

// The result of re-deriving a round's outcome on the device, the same for
// every verifier: the generic check over the published outcome list and
// each game's own derivation.
struct FairnessCheck {
    // The outcome could be re-derived.
    bool available = false;
    // The revealed seed hashes to the published commitment.
    bool commitment_ok = false;
    // Both the commitment holds and the derived outcome equals the server's.
    bool matches_server = false;
    // The derived outcome as the verdict names it; empty when not available.
    QString derived_outcome;
    // The derived number of a numbered game; 0 when none.
    int derived = 0;
    // Why the check is not available, or why it does not match; empty otherwise.
    QString reason;
};
