#!/usr/bin/env python3
"""Writes estimates for checking that two builds of orv-cli give the same results:
   mixed100.orv   100 items of the three distributions, no extensions (the benchmarks' estimate)
   largest.orv    the same items all in one correlation group at 0.5, and 100 risk events
                  (event k the shape of item k, probability k %)
   random-S.orv   estimates drawn from seed S: 1 to 100 items (some with the likely cost close to the top),
                  correlation groups (some inconsistent), risk events (probability 1 among them)
Usage: make-estimates.py FOLDER [RANDOM_COUNT]   (.rsk copies are made with orv-cli convert)"""
import json
import random
import sys


def heading(name):
    return {"clientName": "", "estimateReference": "", "estimator": "", "projectName": name,
            "projectNumber": ""}


def mixed_item(i):
    m = 1000.0 + 50 * i
    kind = ["Triangular", "Normal", "LogNormal"][i % 3]
    low, high = (0.6 * m, 1.4 * m) if kind == "Normal" else (0.8 * m, 1.5 * m)
    return {"description": "Item %d" % (i + 1), "distribution": kind, "likely": m, "low": low,
            "high": high}


def random_item(rng, name):
    kind = rng.choice(["Triangular", "Normal", "LogNormal", "Triangular"])
    m = round(rng.uniform(10, 2e6), rng.choice([0, 2]))
    if kind == "Triangular" and rng.random() < 0.15:  # the likely cost close to the top
        return {"description": name, "distribution": kind, "likely": m, "low": 0.5 * m,
                "high": m * 1.0001}
    if kind == "Normal":
        spread = rng.uniform(0.01, 0.4) * m
        return {"description": name, "distribution": kind, "likely": m, "low": m - spread,
                "high": m + spread}
    low = m * rng.uniform(0.3, 0.99)
    high = m * rng.uniform(1.05, 3.0)
    if kind == "LogNormal":  # skewed towards the high costs, as the fit needs
        low = m * rng.uniform(0.7, 0.95)
        high = m + (m - low) * rng.uniform(1.5, 4)
    return {"description": name, "distribution": kind, "likely": m, "low": low, "high": high}


def document(name, items, groups, events, iterations=1000, seed=1000):
    return {"format": "orvalis-estimate", "version": 1, "heading": heading(name),
            "settings": {"classes": 50, "iterations": iterations, "seed": seed},
            "items": items, "correlations": groups, "riskEvents": events}


def event_of(item, probability):
    e = dict(item)
    e["probability"] = probability
    return e


def random_estimate(seed):
    rng = random.Random(seed)
    count = [1, 3, 5, 17, 40, 100, 64, 9][seed % 8]
    items = [random_item(rng, "Random item %d" % (i + 1)) for i in range(count)]
    numbers = list(range(1, count + 1))
    rng.shuffle(numbers)
    groups = []
    while len(numbers) >= 2 and rng.random() < 0.7:
        size = min(len(numbers), rng.randint(2, 12))
        members, numbers = sorted(numbers[:size]), numbers[size:]
        # -0.9 among three or more is inconsistent: the nearest matrix is used.
        coefficient = rng.choice([0.3, 0.5, 0.8, 1.0, -0.3, -0.9, round(rng.uniform(-1, 1), 3)])
        groups.append({"items": members, "coefficient": coefficient})
    events = [event_of(random_item(rng, "Random event %d" % (k + 1)),
                       rng.choice([1.0, 0.5, 0.01, round(rng.uniform(0.001, 1), 4)]))
              for k in range(rng.choice([0, 0, 1, 3, 20]))]
    return document("Random %d" % seed, items, groups, events)


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 6
    items = [mixed_item(i) for i in range(100)]
    with open(folder + "/mixed100.orv", "w") as f:
        json.dump(document("Mixed 100", items, [], [], 40000, 7), f, indent=1)
    largest = document("Largest", items, [{"items": list(range(1, 101)), "coefficient": 0.5}],
                       [event_of(items[k - 1], k / 100.0) for k in range(1, 101)], 40000, 7)
    with open(folder + "/largest.orv", "w") as f:
        json.dump(largest, f, indent=1)
    for seed in range(1, count + 1):
        with open(folder + "/random-%d.orv" % seed, "w") as f:
            json.dump(random_estimate(seed), f, indent=1)


if __name__ == "__main__":
    main()
