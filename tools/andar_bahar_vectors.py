#!/usr/bin/env python3
"""Golden vectors for the Andar Bahar shuffle and deal ("AB-FY32-v1").

Written from the rules alone, without looking at the C++ code, so that a bug
shared by the app and the local server shows up as a mismatch. Prints JSON;
the committed copy is tests/core/andar_bahar_vectors.json:

    tools/andar_bahar_vectors.py > tests/core/andar_bahar_vectors.json

"cases" are real rounds: the whole shuffled deck and the deal it gives.
A rejected word has a chance of a few in 2^32 per draw, so no real seed
shows one; "streams" give the blocks' digests directly (as hex) to pin down
how rejected words are skipped and how one queue of words runs on from
block to block.
"""
import hashlib
import json

SUITS = ["S", "H", "D", "C"]
RANKS = ["A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"]


def sha_hex(text):
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


def canonical():
    return [r + s for s in SUITS for r in RANKS]


def shuffle(block):
    """The deck shuffled by a stream; block(b) returns the 32 raw bytes of block b.
    Also returns how many blocks were read and which draws skipped words."""
    queue = []
    state = {"next": 0}
    rejected = []

    def word():
        if not queue:
            digest = block(state["next"])
            state["next"] += 1
            queue.extend(int.from_bytes(digest[4 * k:4 * k + 4], "big") for k in range(8))
        return queue.pop(0)

    deck = canonical()
    for i in range(51, 0, -1):
        n = i + 1
        limit = (2**32 // n) * n
        while True:
            w = word()
            if w < limit:
                break
            rejected.append({"i": i, "word": w})
        j = w % n
        deck[i], deck[j] = deck[j], deck[i]
    return deck, state["next"], rejected


def rank(card):
    return card[:-1]


def deal(deck):
    joker = deck[0]
    cards = []
    for k in range(1, len(deck)):
        side = "andar" if k % 2 == 1 else "bahar"
        cards.append({"card": deck[k], "side": side})
        if rank(deck[k]) == rank(joker):
            return {"joker": joker, "first_side": "andar", "cards": cards, "winner": side,
                    "winning_card": deck[k], "cards_dealt": k}
    return {}


def case(server_seed, client_seed, nonce):
    base = sha_hex(f"{server_seed}:{client_seed}:{nonce}")
    deck, blocks, rejected = shuffle(lambda b: hashlib.sha256(f"{base}:deck:{b}".encode("utf-8")).digest())
    return {
        "server_seed": server_seed,
        "client_seed": client_seed,
        "nonce": nonce,
        "server_seed_hash": sha_hex(server_seed),
        "base": base,
        "blocks_read": blocks,
        "deck": deck,
        "deal": deal(deck),
    }


def words_hex(words):
    return "".join(f"{w:08x}" for w in words)


def stream(name, blocks):
    raw = [bytes.fromhex(words_hex(ws)) for ws in blocks]
    deck, read, rejected = shuffle(lambda b: raw[b])
    return {"name": name, "blocks": [words_hex(ws) for ws in blocks], "blocks_read": read,
            "rejected": rejected, "deck": deck}


def counting_blocks(count, first=1):
    """Blocks of small distinct words (never rejected), numbered from first."""
    return [[first + 8 * b + k for k in range(8)] for b in range(count)]


def main():
    seeds = [
        ("9f2c1e7a", "client-1", 0),
        ("a" * 64, "", 1),
        ("server seed with spaces", "Ünïcode-ßeed", 42),
        ("00", "c", 9_007_199_254_740_993),
        ("deadbeef" * 8, "device-7f3a", 123456),
    ]
    seeds += [("andar-bahar-golden", "dev-client", n) for n in range(16)]
    top = 0xFFFFFFFF
    limit52 = (2**32 // 52) * 52
    streams = [
        # Seven plain blocks: exactly 51 words, block 6 only partly read.
        stream("no-rejections", counting_blocks(7)),
        # The first draw (n = 52) rejects the limit itself and the word above.
        stream("first-draw-rejects", [[limit52, top] + [5, 6, 7, 8, 9, 10]] + counting_blocks(7, 100)),
        # Block 3 ends on rejected words, so the draw that needs a word next
        # takes the first word of block 4, not of block 0.
        stream("draw-crosses-block", counting_blocks(3) + [[1, 2, 3, 4, 5, top, top, top]]
               + counting_blocks(4, 500)),
    ]
    out = {"cases": [case(s, c, n) for (s, c, n) in seeds], "streams": streams}
    print(json.dumps(out, indent=1, ensure_ascii=False))


if __name__ == "__main__":
    main()
