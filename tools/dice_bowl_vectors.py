#!/usr/bin/env python3
"""Golden vectors for the dice-bowl games' per-die derivation and the stable text hash.

Written from the rules alone, without looking at the C++ code, so that a bug
shared by the app and the local server shows up as a mismatch. Prints JSON;
the committed copy is tests/core/dice_bowl_vectors.json:

    tools/dice_bowl_vectors.py > tests/core/dice_bowl_vectors.json
"""
import hashlib
import json

GAMES = {
    "bau": {"slug": "bau-cua-ca-cop", "dice": 3,
            "symbols": ["deer", "gourd", "rooster", "fish", "crab", "shrimp"]},
    "jhandi": {"slug": "jhandi-munda", "dice": 6,
               "symbols": ["hukum", "munda", "pan", "chidi", "jhanda", "et"]},
}
SIDES = 6
BOUND = (2**32 // SIDES) * SIDES


def sha_hex(text):
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


def die(base, word, i):
    """(face, block, word index, value) of die i (1 first)."""
    block = 0
    while True:
        digest = hashlib.sha256(f"{base}:{word}:die{i}:{block}".encode("utf-8")).digest()
        for j in range(8):
            w = int.from_bytes(digest[4 * j:4 * j + 4], "big")
            if w < BOUND:
                return w % SIDES, block, j, w
        block += 1


def case(word, server_seed, client_seed, nonce):
    game = GAMES[word]
    base = sha_hex(f"{server_seed}:{client_seed}:{nonce}")
    dice = []
    faces = []
    for i in range(1, game["dice"] + 1):
        face, block, j, w = die(base, word, i)
        faces.append(face)
        dice.append({"die": i, "block": block, "word": j, "value": w, "face": face,
                     "symbol": game["symbols"][face]})
    code = "".join(str(faces.count(f)) for f in range(SIDES))
    number = sum(f * SIDES**i for i, f in enumerate(faces))
    return {
        "server_seed": server_seed,
        "client_seed": client_seed,
        "nonce": nonce,
        "server_seed_hash": sha_hex(server_seed),
        "base": base,
        "dice": dice,
        "symbols": [d["symbol"] for d in dice],
        "code": code,
        "roll_number": number,
    }


def fnv1a32(text):
    h = 0x811C9DC5
    for b in text.encode("utf-8"):
        h = ((h ^ b) * 0x01000193) & 0xFFFFFFFF
    return h


def main():
    seeds = [
        ("9f2c1e7a", "client-1", 0),
        ("a" * 64, "", 1),
        ("server seed with spaces", "Ünïcode-ßeed", 42),
        ("00", "c", 9_007_199_254_740_993),
        ("deadbeef" * 8, "device-7f3a", 123456),
    ]
    # Enough nonces that most count codes, a triple and a leading zero show up.
    seeds += [("dice-bowl-golden", "dev-client", n) for n in range(12)]
    games = {word: [case(word, s, c, n) for (s, c, n) in seeds] for word in GAMES}
    texts = ["", "a", "foobar", "bau-jump:7",
             "3f1c2b9e-8a7d-4c6b-9e2f-1a0b3c4d5e6f", "Ünïcode-ßeed"]
    hashes = [{"text": t, "fnv1a32": fnv1a32(t), "seed": fnv1a32(t) & 0x7FFFFFFF} for t in texts]
    print(json.dumps({"games": games, "text_hash": hashes}, indent=1, ensure_ascii=False))


if __name__ == "__main__":
    main()
