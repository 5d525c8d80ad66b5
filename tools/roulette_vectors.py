#!/usr/bin/env python3
"""Golden vectors for both roulette variants: the bets each table takes, the
numbers every spot covers, what it pays, and the pocket the generic list draw
picks for real seeds.

Written from the rules alone, without looking at the C++ code, so that a bug
shared by the app and the local server shows up as a mismatch. Prints JSON;
the committed copy is tests/core/roulette_vectors.json:

    tools/roulette_vectors.py > tests/core/roulette_vectors.json

The outcome list is every pocket code in number order, "00" last; the drawn
pocket is the entry at the generic index (SHA-256 of the hex of SHA-256 of
"seed:client:nonce", first 8 bytes big-endian, modulo the list's length).
"""
import hashlib
import json

RED = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36}
DOUBLE_ZERO = 37

PAYS = {
    "straight": "36.00", "split": "18.00", "street": "12.00", "trio": "12.00", "corner": "9.00",
    "basket": "9.00", "topline": "7.00", "line": "6.00", "dozen": "3.00", "column": "3.00",
    "red": "2.00", "black": "2.00", "odd": "2.00", "even": "2.00", "low": "2.00", "high": "2.00",
}
EVEN_MONEY = ["red", "black", "odd", "even", "low", "high"]


def code(n):
    return "00" if n == DOUBLE_ZERO else str(n)


def colour(n):
    if n in (0, DOUBLE_ZERO):
        return "green"
    return "red" if n in RED else "black"


def selection(numbers):
    return "-".join(code(n) for n in sorted(numbers))


def inside_bets(american):
    """(type, numbers) of every inside bet, from the grid: three rows by twelve columns."""
    bets = []
    # The grid cell of n: column (n-1)//3, row from the bottom (n-1)%3.
    cell = {n: ((n - 1) // 3, (n - 1) % 3) for n in range(1, 37)}
    at = {v: k for k, v in cell.items()}
    for n in range(1, 37):
        c, r = cell[n]
        if (c, r + 1) in at:
            bets.append(("split", [n, at[(c, r + 1)]]))
        if (c + 1, r) in at:
            bets.append(("split", [n, at[(c + 1, r)]]))
    if american:
        for pair in ([0, DOUBLE_ZERO], [0, 1], [0, 2], [2, DOUBLE_ZERO], [3, DOUBLE_ZERO]):
            bets.append(("split", pair))
    else:
        for pair in ([0, 1], [0, 2], [0, 3]):
            bets.append(("split", pair))
    for c in range(12):
        bets.append(("street", [at[(c, 0)], at[(c, 1)], at[(c, 2)]]))
    for c in range(11):
        for r in range(2):
            bets.append(("corner", [at[(c, r)], at[(c, r + 1)], at[(c + 1, r)], at[(c + 1, r + 1)]]))
    for c in range(11):
        bets.append(("line", [at[(c + dc, r)] for dc in (0, 1) for r in range(3)]))
    if american:
        bets += [("trio", [0, 1, 2]), ("trio", [0, 2, DOUBLE_ZERO]), ("trio", [2, 3, DOUBLE_ZERO]),
                 ("topline", [0, 1, 2, 3, DOUBLE_ZERO])]
    else:
        bets += [("trio", [0, 1, 2]), ("trio", [0, 2, 3]), ("basket", [0, 1, 2, 3])]
    return bets


def all_spots(american):
    pockets = list(range(37)) + ([DOUBLE_ZERO] if american else [])
    spots = []
    for n in pockets:
        spots.append(("straight:" + code(n), "straight", code(n), [n]))
    for t, nums in inside_bets(american):
        s = selection(nums)
        spots.append((t + ":" + s, t, s, sorted(nums)))
    for d in (1, 2, 3):
        spots.append((f"dozen:{d}", "dozen", str(d), list(range((d - 1) * 12 + 1, d * 12 + 1))))
    for k in (1, 2, 3):
        spots.append((f"column:{k}", "column", str(k), [n for n in range(1, 37) if n % 3 == k % 3]))
    groups = {
        "red": sorted(RED),
        "black": [n for n in range(1, 37) if n not in RED],
        "odd": [n for n in range(1, 37) if n % 2 == 1],
        "even": [n for n in range(1, 37) if n % 2 == 0],
        "low": list(range(1, 19)),
        "high": list(range(19, 37)),
    }
    for t in EVEN_MONEY:
        spots.append((t, t, "", groups[t]))
    return spots


def fair_index(server_seed, client_seed, nonce, n):
    hex_text = hashlib.sha256(f"{server_seed}:{client_seed}:{nonce}".encode("utf-8")).hexdigest()
    digest = hashlib.sha256(hex_text.encode("ascii")).digest()
    return int.from_bytes(digest[:8], "big") % n


def variant(slug, american):
    outcomes = [code(n) for n in range(37)] + (["00"] if american else [])
    spots = all_spots(american)
    types = sorted({t for (_, t, _, _) in spots})
    seeds = [
        ("9f2c1e7a", "client-1", 0),
        ("a" * 64, "", 1),
        ("server seed with spaces", "Ünïcode-ßeed", 42),
        ("00", "c", 9_007_199_254_740_993),
        ("deadbeef" * 8, "device-7f3a", 123456),
    ] + [(f"{slug}-golden", "dev-client", n) for n in range(40)]
    # Rounds that draw the zeros, which lose every outside bet.
    for zero in outcomes[:1] + outcomes[37:]:
        n = 0
        while outcomes[fair_index(f"{slug}-zero", "dev-client", n, len(outcomes))] != zero:
            n += 1
        seeds.append((f"{slug}-zero", "dev-client", n))
    cases = []
    for s, c, n in seeds:
        i = fair_index(s, c, n, len(outcomes))
        number = DOUBLE_ZERO if outcomes[i] == "00" else int(outcomes[i])
        cases.append({
            "server_seed": s, "client_seed": c, "nonce": n,
            "server_seed_hash": hashlib.sha256(s.encode("utf-8")).hexdigest(),
            "index": i, "code": outcomes[i], "number": number, "color": colour(number),
            "winning_spots": [sid for (sid, _, _, nums) in spots if number in nums],
        })
    counts = {}
    for (_, t, _, _) in spots:
        counts[t] = counts.get(t, 0) + 1
    return {
        "slug": slug,
        "outcomes": outcomes,
        "multipliers": {t: PAYS[t] for t in types},
        "counts": counts,
        "spots": [{"spot": sid, "bet_type": t, "selection": sel, "covers": nums} for (sid, t, sel, nums) in spots],
        "cases": cases,
    }


def main():
    out = {
        "european": variant("european-roulette", False),
        "american": variant("american-roulette", True),
    }
    print(json.dumps(out, indent=1, ensure_ascii=False))


if __name__ == "__main__":
    main()
