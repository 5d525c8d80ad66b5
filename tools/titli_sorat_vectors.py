#!/usr/bin/env python3
"""Golden vectors for the Titli Sorat derivation: one symbol of twelve.

Written from the rules alone, without looking at the C++ code, so that a bug
shared by the app and the local server shows up as a mismatch. Prints JSON;
the committed copy is tests/core/titli_sorat_vectors.json:

    tools/titli_sorat_vectors.py > tests/core/titli_sorat_vectors.json

"cases" are real rounds. A word at or above the limit has a chance of 4 in
2^32, so no real seed shows one; "streams" give the blocks' digests directly
(as hex) to pin down how rejected words and whole rejected blocks are skipped.
"""
import hashlib
import json

IDS = ["rabbit", "umbrella", "pigeon", "ball", "butterfly", "sun",
       "rose", "diya", "spinning_top", "cow", "kite", "bucket"]
COUNT = len(IDS)
LIMIT = (2**32 // COUNT) * COUNT  # 4294967292


def sha_hex(text):
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


def first_word(block):
    """The first accepted word; block(b) returns the 32 raw bytes of block b."""
    b = 0
    while True:
        digest = block(b)
        for j in range(8):
            w = int.from_bytes(digest[4 * j:4 * j + 4], "big")
            if w < LIMIT:
                return {"block": b, "word": j, "value": w, "index": w % COUNT, "symbol": IDS[w % COUNT]}
        b += 1


def case(server_seed, client_seed, nonce):
    base = sha_hex(f"{server_seed}:{client_seed}:{nonce}")
    found = first_word(lambda b: hashlib.sha256(f"{base}:titli:{b}".encode("utf-8")).digest())
    return {
        "server_seed": server_seed,
        "client_seed": client_seed,
        "nonce": nonce,
        "server_seed_hash": sha_hex(server_seed),
        "base": base,
        **found,
    }


def words_hex(words):
    return "".join(f"{w:08x}" for w in words)


def stream(name, blocks):
    raw = [bytes.fromhex(words_hex(ws)) for ws in blocks]
    return {"name": name, "blocks": [words_hex(ws) for ws in blocks], **first_word(lambda b: raw[b])}


def main():
    seeds = [
        ("9f2c1e7a", "client-1", 0),
        ("a" * 64, "", 1),
        ("server seed with spaces", "Ünïcode-ßeed", 42),
        ("00", "c", 9_007_199_254_740_993),
        ("deadbeef" * 8, "device-7f3a", 123456),
    ]
    seeds += [("titli-golden", "dev-client", n) for n in range(24)]
    top = 0xFFFFFFFF
    streams = [
        # The limit itself is rejected; the next word decides.
        stream("limit-rejected", [[LIMIT, 41, 0, 0, 0, 0, 0, 0]]),
        # The largest accepted word.
        stream("just-below-limit", [[LIMIT - 1, 0, 0, 0, 0, 0, 0, 0]]),
        # Seven rejections before the last word of block 0.
        stream("last-word-of-block-0", [[top, LIMIT + 1, LIMIT + 2, LIMIT + 3, top, top, LIMIT, 16]]),
        # Nothing usable in block 0 at all: block 1 decides.
        stream("all-of-block-0-rejected", [[top] * 8, [LIMIT, 4294967290, 0, 0, 0, 0, 0, 0]]),
    ]
    out = {"limit": LIMIT, "ids": IDS, "cases": [case(s, c, n) for (s, c, n) in seeds], "streams": streams}
    print(json.dumps(out, indent=1, ensure_ascii=False))


if __name__ == "__main__":
    main()
