#!/usr/bin/python3
"""The benchmark's model in plain vectorised numpy, for comparison.

40000 iterations of the 100-item estimate of BenchEstimate.h (triangular
80/100/150 %, normal with low 60 %, lognormal fitted to 80/100/150 %), then
what the engine derives: sort, moments, 101 cumulative points and a
50-class histogram.  Prints the best of several timed runs on one core.

    OMP_NUM_THREADS=1 /usr/bin/python3 bench/numpy_model.py
"""
import os
import time

os.environ.setdefault("OMP_NUM_THREADS", "1")
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")

import numpy as np  # noqa: E402

N = 40000
ITEMS = 100
CLASSES = 50


def model():
    i = np.arange(ITEMS)
    likely = 1000.0 + 50.0 * i
    tri = likely[i % 3 == 0]
    nor = likely[i % 3 == 1]
    log = likely[i % 3 == 2]
    return tri, nor, log


def run(rng, tri, nor, log):
    totals = np.zeros(N)
    totals += rng.triangular(0.8 * tri, tri, 1.5 * tri, size=(N, tri.size)).sum(axis=1)
    totals += np.maximum(rng.normal(nor, 0.4 * nor / 2.326, size=(N, nor.size)), 0.0).sum(axis=1)
    mu = np.log(0.4925 * log)
    totals += (rng.lognormal(mu, 0.2843, size=(N, log.size)) + 0.5458 * log).sum(axis=1)
    totals.sort()
    mean = totals.mean()
    d = totals - mean
    v = np.mean(d * d)
    skew = np.mean(d ** 3) / v ** 1.5
    kurt = np.mean(d ** 4) / v ** 2
    positions = np.rint(N * np.arange(101) / 100).astype(int).clip(0, N - 1)
    cumulative = totals[positions]
    counts, _ = np.histogram(totals, bins=CLASSES)
    return mean, np.sqrt(v), skew, kurt, cumulative, counts


def main():
    tri, nor, log = model()
    rng = np.random.default_rng(1000)
    times = []
    for _ in range(15):
        t0 = time.perf_counter()
        mean, sd, skew, kurt, _, counts = run(rng, tri, nor, log)
        times.append(time.perf_counter() - t0)
    print(f"numpy {np.__version__}: {N} x {ITEMS} run, best {min(times) * 1000:.1f} ms, "
          f"median {sorted(times)[len(times) // 2] * 1000:.1f} ms")
    print(f"mean {mean:.1f}  sd {sd:.1f}  skewness {skew:.4f}  kurtosis {kurt:.4f}  "
          f"classes {counts.sum()}")


if __name__ == "__main__":
    main()
