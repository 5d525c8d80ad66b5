#!/usr/bin/env python3
"""Golden vectors for the Horse Race: the derivation "HR12-RS32-v1" and the
race plan "HR-PLAN-v1".

Written from the rules alone, without looking at the C++ code, so that a bug
shared by the app and the local server shows up as a mismatch. Prints JSON;
the committed copy is tests/core/horse_race_vectors.json:

    tools/horse_race_vectors.py > tests/core/horse_race_vectors.json

"cases" are real rounds: base = hex SHA-256 of "<server>:<client>:<nonce>";
the winner is the first word below 4294967292 of the blocks
SHA-256("<base>:horse:<b>") mod 12 + 1; the other eleven horses are shuffled
from the back by one queue of words from the blocks SHA-256("<base>:order:<b>"),
each step n = i + 1 rejecting words at or above floor(2^32 / n) * n; the race
seed is hex SHA-256 of "<base>:race". "horse_streams" and "order_streams"
give the blocks directly (as hex) to pin down rejections, block boundaries
and the shared queue, which no real seed shows.

"plans" are race plans: the seed is the first 8 bytes (big-endian, top bit
cleared) of SHA-256("<round id>:<race seed>:HR-PLAN-v1"), which seeds a
PCG32 (XSH-RR, 64-bit state, the standard seeding with the increment
(stream << 1) | 1 of the stream 0xda3e39cb94b95bdb); a uniform draw is the
next 32-bit output / 2^32. Each plan gives the finish times, coefficients and
story and samples of distance, speed, animation and standings. "mocks" are
the orders of mock races, whose shuffle draws whole numbers in 0..i by
rejecting outputs below (2^32 - bound) mod bound and taking r mod bound.
"""
import hashlib
import json
import math
import re

HORSES = 12
TWO32 = 2**32
HORSE_LIMIT = (TWO32 // HORSES) * HORSES  # 4294967292
MASK64 = 2**64 - 1

ALGORITHM = "HR-PLAN-v1"
RUN_S = 14.0
ACCEL = 0.05
A1, A2, A3 = 0.026, 0.01, 0.005
EASE_S = 0.9
H = 0.002


def sha_hex(text):
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


def words(digest):
    return [int.from_bytes(digest[4 * j:4 * j + 4], "big") for j in range(8)]


def limit(n):
    return (TWO32 // n) * n


def winner_of(block):
    b = 0
    while True:
        for w in words(block(b)):
            if w < HORSE_LIMIT:
                return w % HORSES + 1
        b += 1


def order_of(winner, block):
    rest = [n for n in range(1, HORSES + 1) if n != winner]
    queue = []
    state = {"b": 0}

    def take():
        if not queue:
            queue.extend(words(block(state["b"])))
            state["b"] += 1
        return queue.pop(0)

    for i in range(10, 0, -1):
        n = i + 1
        w = take()
        while w >= limit(n):
            w = take()
        j = w % n
        rest[i], rest[j] = rest[j], rest[i]
    return [winner] + rest, state["b"]


def stream_blocks(base, word):
    return lambda b: hashlib.sha256(f"{base}:{word}:{b}".encode("utf-8")).digest()


def case(server_seed, client_seed, nonce):
    base = sha_hex(f"{server_seed}:{client_seed}:{nonce}")
    winner = winner_of(stream_blocks(base, "horse"))
    order, _ = order_of(winner, stream_blocks(base, "order"))
    return {
        "server_seed": server_seed,
        "client_seed": client_seed,
        "nonce": nonce,
        "server_seed_hash": sha_hex(server_seed),
        "base": base,
        "winner": winner,
        "order": order,
        "race_seed": sha_hex(base + ":race"),
    }


def hex_blocks(blocks):
    return ["".join(f"{w:08x}" for w in ws) for ws in blocks]


def horse_stream(name, blocks):
    raw = [bytes.fromhex(h) for h in hex_blocks(blocks)]
    return {"name": name, "blocks": hex_blocks(blocks), "winner": winner_of(lambda b: raw[b])}


def order_stream(name, winner, blocks):
    raw = [bytes.fromhex(h) for h in hex_blocks(blocks)]
    order, used = order_of(winner, lambda b: raw[b])
    return {"name": name, "winner": winner, "blocks": hex_blocks(blocks), "order": order, "blocks_used": used}


# --- the generator ---

class Pcg32:
    MULT = 6364136223846793005

    def __init__(self, seed, stream=0xDA3E39CB94B95BDB):
        self.state = 0
        self.inc = ((stream << 1) | 1) & MASK64
        self.next()
        self.state = (self.state + seed) & MASK64
        self.next()

    def next(self):
        old = self.state
        self.state = (old * self.MULT + self.inc) & MASK64
        xorshifted = (((old >> 18) ^ old) >> 27) & 0xFFFFFFFF
        rot = old >> 59
        return ((xorshifted >> rot) | (xorshifted << ((32 - rot) & 31))) & 0xFFFFFFFF

    def uniform(self):
        return self.next() / TWO32

    def draw(self, a, b):
        return a + (b - a) * self.uniform()

    def whole(self, lo, hi):
        bound = hi - lo + 1
        threshold = (TWO32 - bound) % bound
        while True:
            r = self.next()
            if r >= threshold:
                return lo + r % bound


def seed_of(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return int.from_bytes(digest[:8], "big") & 0x7FFFFFFFFFFFFFFF


# --- the plan ---

def make_plan(round_id, race_seed, order, run_s):
    rng = Pcg32(seed_of(f"{round_id}:{race_seed}:{ALGORITHM}"))
    finish, coef = {}, {}
    t = run_s
    for k, n in enumerate(order):
        if k == 1:
            if rng.uniform() < 0.5:
                t += rng.draw(0.03, 0.08)
            else:
                t += rng.draw(0.1, 0.24)
        elif k >= 2:
            t += rng.draw(0.06, 0.24)
        finish[n] = t
        coef[n] = [rng.draw(-A1, A1), rng.draw(-A2, A2), rng.draw(-A3, A3)]
    pick = rng.uniform()
    story = "from_behind" if pick < 0.4 else ("duel" if pick < 0.8 else "front_runner")
    w = order[0]
    if story == "from_behind":
        c1 = -rng.draw(0.6 * A1, A1)
        c2 = rng.draw(-A2, 0.0)
        c3 = rng.draw(0.0, A3)
    elif story == "front_runner":
        c1 = rng.draw(0.45 * A1, A1)
        c2 = rng.draw(-A2, A2) * 0.5
        c3 = rng.draw(-A3, A3)
    else:
        c1 = rng.draw(-0.25 * A1, 0.25 * A1)
        c2 = rng.draw(0.4 * A2, A2)
        c3 = -rng.draw(0.0, A3)
    coef[w] = [c1, c2, c3]
    return {"order": order, "finish": finish, "coef": coef, "story": story}


def curve(t, f, c):
    u = t / f
    norm = 1 - ACCEL / 2
    base = u * u / (2 * ACCEL) / norm if u < ACCEL else (u - ACCEL / 2) / norm
    s = min(max(u / 0.25, 0.0), 1.0)
    env = s * s * (3 - 2 * s)
    bump = env * (c[0] * math.sin(math.pi * u) + c[1] * math.sin(2 * math.pi * u) + c[2] * math.sin(3 * math.pi * u))
    return base + bump


def run_speed(t, f, c):
    a, b = max(0.0, t - H), min(f, t + H)
    return 0.0 if b <= a else (curve(b, f, c) - curve(a, f, c)) / (b - a)


def distance(p, n, t):
    f, c = p["finish"][n], p["coef"][n]
    if t <= 0:
        return 0.0
    if t <= f:
        return curve(t, f, c)
    return 1 + run_speed(f, f, c) * EASE_S * (1 - math.exp(-(t - f) / EASE_S))


def speed(p, n, t):
    f, c = p["finish"][n], p["coef"][n]
    if t <= 0:
        return 0.0
    if t <= f:
        return run_speed(t, f, c)
    return run_speed(f, f, c) * math.exp(-(t - f) / EASE_S)


def animation(p, n, t):
    f = p["finish"][n]
    if t <= 0:
        return "idle"
    if t < 0.7:
        return "start"
    if t < 0.7 * f:
        return "run"
    if t < f + 0.6:
        return "speedrun"
    return "run" if speed(p, n, t) > 0.01 else "idle"


def standings(p, t):
    rows = [(k, n, t >= p["finish"][n], distance(p, n, t)) for k, n in enumerate(p["order"])]

    def ahead(a, b):
        if a[2] and b[2]:
            return a[0] < b[0]
        if a[2] != b[2]:
            return a[2]
        if abs(a[3] - b[3]) <= max(0.00001, 0.00001 * abs(a[3])):
            return a[0] < b[0]
        return a[3] > b[3]

    # Insertion from the order's places: the "near enough" rule is no total order.
    out = []
    for r in rows:
        i = len(out)
        while i > 0 and ahead(r, out[i - 1]):
            i -= 1
        out.insert(i, r)
    return [r[1] for r in out]


def plan_case(round_id, race_seed, order, run_s, sampled=True):
    p = make_plan(round_id, race_seed, order, run_s)
    end = p["finish"][order[-1]]
    times = [-1.0, 0.0, 0.3, 0.69, 2.5, 0.35 * run_s, 0.7 * run_s, run_s - 0.05, run_s, run_s + 0.04,
             (run_s + end) / 2, end, end + 0.7, end + 4.0]
    samples = []
    for t in times if sampled else []:
        samples.append({
            "t": t,
            "distance": [distance(p, n, t) for n in range(1, HORSES + 1)],
            "speed": [speed(p, n, t) for n in range(1, HORSES + 1)],
            "animation": [animation(p, n, t) for n in range(1, HORSES + 1)],
            "standings": standings(p, t),
        })
    return {
        "round_id": round_id,
        "race_seed": race_seed,
        "order": order,
        "run_s": run_s,
        "seed": str(seed_of(f"{round_id}:{race_seed}:{ALGORITHM}")),
        "finish": [p["finish"][n] for n in range(1, HORSES + 1)],
        "coef": [p["coef"][n] for n in range(1, HORSES + 1)],
        "story": p["story"],
        "race_end": end,
        "samples": samples,
    }


def mock_order(number):
    rng = Pcg32(seed_of(f"mock-horse-race:{number}"))
    order = list(range(1, HORSES + 1))
    for i in range(HORSES - 1, 0, -1):
        j = rng.whole(0, i)
        order[i], order[j] = order[j], order[i]
    return order


def main():
    seeds = [
        ("9f2c1e7a", "client-1", 0),
        ("a" * 64, "", 1),
        ("server seed with spaces", "Ünïcode-ßeed", 42),
        ("00", "c", 9_007_199_254_740_993),
        ("deadbeef" * 8, "device-7f3a", 123456),
    ]
    seeds += [("horse-race-golden", "dev-client", n) for n in range(30)]
    cases = [case(s, c, n) for (s, c, n) in seeds]

    top = 0xFFFFFFFF
    horse_streams = [
        horse_stream("limit-rejected", [[HORSE_LIMIT, 16, 0, 0, 0, 0, 0, 0]]),
        horse_stream("all-of-block-0-rejected", [[top] * 8, [HORSE_LIMIT + 3, 11, 0, 0, 0, 0, 0, 0]]),
    ]
    order_streams = [
        # Rejections at each step's own limit: 4294967292 for n = 11, 9, 7 and
        # 6, 4294967290 for n = 10, 4294967295 for n = 5 and 3; n = 8, 4 and 2
        # take anything. Block 0 runs out in the middle of a step.
        order_stream("limits-and-a-boundary", 4, [
            [limit(11), top, 5, limit(10), 4294967291, 7, limit(9), 9],
            [13, limit(7), top, limit(6), 23, top, 4294967294, top],
            [top, limit(3), 8, top, 0, 0, 0, 0],
        ]),
        # A whole block of rejections between two accepted words.
        order_stream("rejected-block", 12, [
            [3, 4, 5, 6, 7, 8, top, top],
            [top] * 8,
            [9, 10, 11, 12, 13, 14, 15, 16],
        ]),
    ]

    plans = [plan_case(c["base"][:8], c["race_seed"], c["order"], 14.0, k < 2) for k, c in enumerate(cases[:6])]
    plans.append(plan_case("", "", list(range(1, HORSES + 1)), 14.0))
    plans.append(plan_case("11111111-2222-3333-4444-555555555555", "seed-8", cases[6]["order"], 8.0))
    plans.append(plan_case("11111111-2222-3333-4444-555555555555", "seed-40", cases[7]["order"], 40.0))
    plans.append(plan_case("mock-3", "mock-seed-3", mock_order(3), RUN_S, False))
    stories = {p["story"] for p in plans}
    extra = 0
    while len(stories) < 3 and extra < 200:
        p = plan_case(f"story-{extra}", "seed", list(range(12, 0, -1)), RUN_S, False)
        if p["story"] not in stories:
            plans.append(p)
            stories.add(p["story"])
        extra += 1

    out = {
        "horse_limit": HORSE_LIMIT,
        "cases": cases,
        "horse_streams": horse_streams,
        "order_streams": order_streams,
        "seeds": [{"text": t, "seed": str(seed_of(t))} for t in ["", "mock-horse-race:1", "Ünïcode"]],
        "plans": plans,
        "mocks": [{"number": n, "order": mock_order(n)} for n in [0, 1, 2, 3, 77, -5]],
    }
    text = json.dumps(out, indent=1, ensure_ascii=False)
    # Lists of plain values on one line each, so the file stays readable and small.
    text = re.sub(r"\[\s*([^\[\]{}]*?)\s*\]", lambda m: "[" + re.sub(r",\s+", ", ", m.group(1)) + "]", text)
    print(text)


if __name__ == "__main__":
    main()
