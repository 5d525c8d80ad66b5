#!/usr/bin/env python3
"""Golden vectors for the 7 Up 7 Down derivation: one block stream for both dice.

Written from the rules alone, without looking at the C++ code, so that a bug
shared by the app and the local server shows up as a mismatch. Prints JSON;
the committed copy is tests/core/seven_up_down_vectors.json:

    tools/seven_up_down_vectors.py > tests/core/seven_up_down_vectors.json

"cases" are real rounds. A word at or above the limit has a chance of 4 in
2^32, so no real seed shows one; "streams" give the blocks' digests directly
(as hex) to pin down how rejected words are skipped and how the second die
follows from the same block or the next.
"""
import hashlib
import json

SIDES = 6
LIMIT = (2**32 // SIDES) * SIDES  # 4294967292


def sha_hex(text):
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


def category(total):
    if 2 <= total <= 6:
        return "down"
    if total == 7:
        return "seven"
    if 8 <= total <= 12:
        return "up"
    return ""


def dice_of(block):
    """The two dice of a stream; block(b) returns the 32 raw bytes of block b."""
    found = []
    b = 0
    while True:
        digest = block(b)
        for j in range(8):
            w = int.from_bytes(digest[4 * j:4 * j + 4], "big")
            if w >= LIMIT:
                continue
            found.append({"block": b, "word": j, "value": w, "die": w % SIDES + 1})
            if len(found) == 2:
                return found
        b += 1


def case(server_seed, client_seed, nonce):
    base = sha_hex(f"{server_seed}:{client_seed}:{nonce}")
    found = dice_of(lambda b: hashlib.sha256(f"{base}:dice:{b}".encode("utf-8")).digest())
    dice = [f["die"] for f in found]
    return {
        "server_seed": server_seed,
        "client_seed": client_seed,
        "nonce": nonce,
        "server_seed_hash": sha_hex(server_seed),
        "base": base,
        "words": found,
        "dice": dice,
        "sum": sum(dice),
        "category": category(sum(dice)),
    }


def words_hex(words):
    return "".join(f"{w:08x}" for w in words)


def stream(name, blocks):
    raw = [bytes.fromhex(words_hex(ws)) for ws in blocks]
    found = dice_of(lambda b: raw[b])
    dice = [f["die"] for f in found]
    return {"name": name, "blocks": [words_hex(ws) for ws in blocks], "words": found,
            "dice": dice, "sum": sum(dice), "category": category(sum(dice))}


def main():
    seeds = [
        ("9f2c1e7a", "client-1", 0),
        ("a" * 64, "", 1),
        ("server seed with spaces", "Ünïcode-ßeed", 42),
        ("00", "c", 9_007_199_254_740_993),
        ("deadbeef" * 8, "device-7f3a", 123456),
    ]
    seeds += [("seven-up-golden", "dev-client", n) for n in range(16)]
    top = 0xFFFFFFFF
    streams = [
        # Word 0 is the limit itself, so rejected; die 1 is word 1 and die 2
        # is the first word of block 1, past seven more rejections.
        stream("one-in-block-0", [[LIMIT, 41, top, top, top, LIMIT + 1, top, top],
                                  [LIMIT - 2, 5, 6, 7, 8, 9, 10, 11]]),
        # A rejected word between the two dice of block 0.
        stream("skip-inside-block-0", [[0, LIMIT + 2, 11, 2, 3, 4, 5, 6]]),
        # Nothing usable in block 0 at all.
        stream("all-of-block-0-rejected", [[top] * 8, [top, 3, top, 4, 0, 0, 0, 0]]),
    ]
    out = {"limit": LIMIT, "cases": [case(s, c, n) for (s, c, n) in seeds], "streams": streams}
    print(json.dumps(out, indent=1, ensure_ascii=False))


if __name__ == "__main__":
    main()
