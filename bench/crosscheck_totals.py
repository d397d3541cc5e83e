#!/usr/bin/python3
"""Cross-check of orv-cli simulate against a plain Python version of the model.

The Python side follows the rules of the engine one draw at a time with the
C library's exp, log and sin (Python's math module): the 32-bit generator,
the Box-Muller normal deviate (a first uniform of 0 drawn again), the three
distributions with the clip at zero, every sample and running total rounded
to the 6-byte real's 40-bit mantissa (nearest, ties away from zero).  It
prints how many sorted totals agree exactly and the largest difference.

    /usr/bin/python3 bench/crosscheck_totals.py [ORV_CLI] [FILE.rsk] [SEED] [ITERATIONS]
"""
import json
import math
import subprocess
import sys

cli = sys.argv[1] if len(sys.argv) > 1 else "build/bin/orv-cli"
path = sys.argv[2] if len(sys.argv) > 2 else "examples/sample.rsk"
seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
n = int(sys.argv[4]) if len(sys.argv) > 4 else 5000


def stored(x):
    """Round to a 40-bit mantissa, ties away from zero."""
    if x == 0 or math.isinf(x) or math.isnan(x):
        return x
    m, e = math.frexp(x)
    s = m * 2.0 ** 40
    s = math.copysign(math.floor(abs(s) + 0.5), s)
    return math.ldexp(s, e - 40)


class Generator:
    def __init__(self, seed_value):
        self.state = seed_value % 2 ** 32

    def uniform(self):
        self.state = (self.state * 134775813 + 1) % 2 ** 32
        s = self.state - 2 ** 32 if self.state >= 2 ** 31 else self.state
        return (s + 2147483648) / 4294967296

    def normal(self):
        u1 = self.uniform()
        while u1 == 0:
            u1 = self.uniform()
        r = math.sqrt(-2 * math.log(u1))
        return r * math.sin(6.283185307179586 * self.uniform())


def sample(g, item):
    low, likely, high = item["LowCost"], item["LikelyCost"], item["HighCost"]
    kind = item["Distribution"]
    if kind == "Triangular":
        if high == low:
            return likely
        u = g.uniform()
        if u <= (likely - low) / (high - low):
            x = low + math.sqrt(u * (likely - low) * (high - low))
        else:
            x = high - math.sqrt((1 - u) * (high - likely) * (high - low))
    elif kind == "Normal":
        x = likely + g.normal() * item["Sigma"]
    else:
        x = math.exp(item["Mu"] + g.normal() * item["Sigma"]) + item["Shift"]
    return stored(x if x > 0 else 0.0)


def main():
    items = json.loads(subprocess.check_output([cli, "show", path, "--json"]))["Items"]
    g = Generator(seed)
    totals = []
    for _ in range(n):
        total = 0.0
        for item in items:
            total = stored(total + sample(g, item))
        totals.append(total)
    totals.sort()
    out = json.loads(subprocess.check_output(
        [cli, "simulate", path, "--seed", str(seed), "--iterations", str(n), "--json", "--totals"]))
    engine = out["SortedTotals"]
    same = sum(a == b for a, b in zip(totals, engine))
    worst = max(abs(a - b) / abs(b) for a, b in zip(totals, engine) if b != 0)
    print(f"{path}, seed {seed}, {n} iterations: {same} of {n} sorted totals identical, "
          f"largest relative difference {worst:.3g}")
    return 0 if worst < 1e-11 else 1


if __name__ == "__main__":
    sys.exit(main())
