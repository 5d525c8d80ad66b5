#!/usr/bin/env python3
"""Golden vectors for Lucky 3 Dice: the per-die derivation and the win rule.

Written from the rules alone, without looking at the C++ code, so that a bug
shared by the app and the local server shows up as a mismatch. Prints JSON;
the committed copy is tests/core/lucky_dice_vectors.json:

    tools/lucky_dice_vectors.py > tests/core/lucky_dice_vectors.json
"""
import hashlib
import json

SIDES = 6
LIMIT = (2**32 // SIDES) * SIDES  # 4294967292
SPOTS = ["small", "big", "odd", "even"] + [f"total:{n}" for n in range(3, 19)]


def sha_hex(text):
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


def die(base, i):
    """(value 1..6, block, word index, word) of die i (1 first), from its own stream."""
    block = 0
    while True:
        digest = hashlib.sha256(f"{base}:lucky3:die{i}:{block}".encode("utf-8")).digest()
        for j in range(8):
            w = int.from_bytes(digest[4 * j:4 * j + 4], "big")
            if w < LIMIT:
                return w % SIDES + 1, block, j, w
        block += 1


def wins(spot, dice):
    s = sum(dice)
    triple = dice[0] == dice[1] == dice[2]
    if spot.startswith("total:"):
        return spot[len("total:"):] == str(s)
    if triple:
        return False
    return {"small": 4 <= s <= 10, "big": 11 <= s <= 17,
            "odd": s % 2 == 1, "even": s % 2 == 0}.get(spot, False)


def case(server_seed, client_seed, nonce):
    base = sha_hex(f"{server_seed}:{client_seed}:{nonce}")
    steps = []
    for i in (1, 2, 3):
        value, block, j, w = die(base, i)
        steps.append({"die": i, "block": block, "word": j, "value": w, "face": value})
    dice = [s["face"] for s in steps]
    return {
        "server_seed": server_seed,
        "client_seed": client_seed,
        "nonce": nonce,
        "server_seed_hash": sha_hex(server_seed),
        "base": base,
        "steps": steps,
        "dice": dice,
        "code": "-".join(str(d) for d in sorted(dice)),
        "sum": sum(dice),
        "winning_spots": [s for s in SPOTS if wins(s, dice)],
    }


def main():
    seeds = [
        ("9f2c1e7a", "client-1", 0),
        ("a" * 64, "", 1),
        ("server seed with spaces", "Ünïcode-ßeed", 42),
        ("00", "c", 9_007_199_254_740_993),
        ("deadbeef" * 8, "device-7f3a", 123456),
    ]
    seeds += [("lucky-dice-golden", "dev-client", n) for n in range(16)]
    cases = [case(s, c, n) for (s, c, n) in seeds]
    # A triple among the vectors, so the derivation and the win rule meet one.
    n = 0
    while not any(c["dice"][0] == c["dice"][1] == c["dice"][2] for c in cases):
        cases.append(case("lucky-dice-triple", "dev-client", n))
        n += 1
    # How many of the 216 ordered rolls win each spot.
    rolls = [(a, b, c) for a in range(1, 7) for b in range(1, 7) for c in range(1, 7)]
    ways = {s: sum(1 for r in rolls if wins(s, r)) for s in SPOTS}
    print(json.dumps({"cases": cases, "ways": ways}, indent=1, ensure_ascii=False))


if __name__ == "__main__":
    main()
