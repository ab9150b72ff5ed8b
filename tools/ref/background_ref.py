#!/usr/bin/python3
"""Reference values of the powder background for tests/data/background_ref.txt.

Each line: type n nman first last th, the n coefficients, the nman manual points (2theta,
value), then the background and the n basis values at th. first/last are the 2theta of the
first and last points with a positive count; the test profile puts zero and excluded points
outside them. Legendre and Chebyshev by numpy.polynomial, the cosine series by numpy.cos; the
manual part by straight segments with the end segments extended. Angles are multiples of 1/64
degree so that they are exact in single precision.
Run: /usr/bin/python3 tools/ref/background_ref.py > tests/data/background_ref.txt
"""
import numpy as np
from numpy.polynomial import legendre, chebyshev

rng = np.random.default_rng(20261216)


def q(v):
    return np.round(v * 64.0) / 64.0


def manual(th, pts):
    if len(pts) < 2:
        return 0.0
    xs = [p[0] for p in pts]
    j = next((k for k in range(1, len(pts)) if th < xs[k]), len(pts) - 1)
    (x1, y1), (x2, y2) = pts[j - 1], pts[j]
    return y1 + (th - x1) * (y2 - y1) / (x2 - x1)


def case(btype):
    nmax = 12 if btype in (1, 2) else 36
    n = int(rng.integers(0, nmax + 1))
    first = q(rng.uniform(3.0, 40.0))
    last = q(first + rng.uniform(5.0, 120.0))
    th = q(rng.uniform(first - 0.05 * (last - first), last + 0.05 * (last - first)))
    c = np.round(rng.uniform(-100.0, 100.0, n), 4)
    nman = int(rng.choice([0, 0, 0, 1, 2, 4]))
    pts = []
    if nman:
        xs = np.sort(q(rng.uniform(first - 5.0, last + 5.0, nman)))
        if len(set(xs)) < nman:
            xs = first + np.arange(nman) * 3.0
        pts = [(float(x), float(np.round(rng.uniform(0.0, 500.0), 3))) for x in xs]
    if btype in (1, 2):
        x = 2.0 / (last - first) * (th - 0.5 * (first + last))
    elif btype == 3:
        x = np.pi / (last - first) * (th - first)
    else:
        x = np.radians(th)
    basis = []
    for j in range(n):
        e = np.zeros(j + 1)
        e[j] = 1.0
        if btype == 1:
            basis.append(legendre.legval(x, e))
        elif btype == 2:
            basis.append(chebyshev.chebval(x, e))
        else:
            basis.append(np.cos(j * x))
    value = float(np.dot(c, basis)) if n else 0.0
    value += manual(th, pts)
    fields = [btype, n, len(pts), first, last, th] + list(c)
    for p in pts:
        fields += [p[0], p[1]]
    fields += [value] + basis
    return " ".join(str(int(v)) if i < 3 else repr(float(v)) for i, v in enumerate(fields))


def main():
    for k in range(500):
        print(case(1 + k % 4))


if __name__ == "__main__":
    main()
