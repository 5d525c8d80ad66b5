#!/usr/bin/env python3
"""Golden vectors for the two seeded derivations shared by the server and the app.

Written from the rules alone, without looking at the C++ code, so that a bug
shared by both sides shows up as a mismatch. Prints JSON; the committed copy is
tests/core/seeded_outcome_vectors.json:

    tools/seeded_outcome_vectors.py > tests/core/seeded_outcome_vectors.json
"""
import hashlib
import json


def base_text(server_seed, client_seed, nonce):
    return f"{server_seed}:{client_seed}:{nonce}"


def base_hex(server_seed, client_seed, nonce):
    return hashlib.sha256(base_text(server_seed, client_seed, nonce).encode("utf-8")).hexdigest()


def limit(n):
    return (2**32 // n) * n


def accepted_words(server_seed, client_seed, nonce, game_word, n, count):
    """The first `count` accepted 32-bit words: (value, block, word index)."""
    base = base_hex(server_seed, client_seed, nonce)
    bound = limit(n)
    out = []
    block = 0
    while len(out) < count:
        digest = hashlib.sha256(f"{base}:{game_word}:{block}".encode("utf-8")).digest()
        for i in range(8):
            w = int.from_bytes(digest[4 * i:4 * i + 4], "big")
            if w < bound:
                out.append((w, block, i))
                if len(out) == count:
                    break
        block += 1
    return out


def fair_index(server_seed, client_seed, nonce, n):
    if n <= 0:
        return 0
    hex_text = hashlib.sha256(base_text(server_seed, client_seed, nonce).encode("utf-8")).hexdigest()
    digest = hashlib.sha256(hex_text.encode("ascii")).digest()
    return int.from_bytes(digest[:8], "big") % n


def word_case(server_seed, client_seed, nonce, game_word, n, count=1):
    words = accepted_words(server_seed, client_seed, nonce, game_word, n, count)
    return {
        "server_seed": server_seed,
        "client_seed": client_seed,
        "nonce": nonce,
        "game_word": game_word,
        "n": n,
        "base": base_hex(server_seed, client_seed, nonce),
        "limit": limit(n),
        "words": [{"value": w, "block": b, "word": i, "index": w % n} for (w, b, i) in words],
    }


def main():
    seeds = [
        ("9f2c1e7a", "client-1", 0),
        ("a" * 64, "", 1),
        ("server seed with spaces", "Ünïcode-ßeed", 42),
        ("00", "c", 9_007_199_254_740_993),
        ("deadbeef" * 8, "device-7f3a", 123456),
    ]
    words = []
    for seed, client, nonce in seeds:
        for game_word, n in (("wheel", 12), ("ball", 12), ("animal", 12), ("wheel", 6), ("dice", 6)):
            words.append(word_case(seed, client, nonce, game_word, n))
        words.append(word_case(seed, client, nonce, "draw", 10, count=5))
    # Half of all words fall at or above the bound for n = 2^31 + 1: this walks
    # the rejection rule, and some nonce needs a second block.
    big = 2**31 + 1
    words.append(word_case("reject-me", "x", 7, "wheel", big, count=6))
    for nonce in range(100000):
        if accepted_words("reject-me", "x", nonce, "wheel", big, 1)[0][1] > 0:
            words.append(word_case("reject-me", "x", nonce, "wheel", big, count=1))
            break
    # Only the very top word 0xFFFFFFFF is rejected here; and n = 2^32 rejects none.
    words.append(word_case("top", "x", 1, "wheel", 2**32 - 1, count=3))
    words.append(word_case("top", "x", 1, "wheel", 2**32, count=3))

    indices = []
    for seed, client, nonce in seeds:
        for n in (1, 2, 10, 12, 37, 38, 1000003, 2**31 - 1):
            indices.append({
                "server_seed": seed,
                "client_seed": client,
                "nonce": nonce,
                "n": n,
                "index": fair_index(seed, client, nonce, n),
            })
    indices.append({"server_seed": "s", "client_seed": "c", "nonce": 1, "n": 0, "index": 0})

    sha = {"": hashlib.sha256(b"").hexdigest(), "abc": hashlib.sha256(b"abc").hexdigest()}
    print(json.dumps({"words": words, "fair_index": indices, "sha256_hex": sha},
                     indent=1, ensure_ascii=False))


if __name__ == "__main__":
    main()
