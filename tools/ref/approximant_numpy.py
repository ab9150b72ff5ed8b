#!/usr/bin/python3
"""Reference approximant of tests/data/approximant/mod.m50 + mod.m40 (numpy).

The expansion is done from superspace directly: for every operator variant (R, s) with
sigma = +-1 and every lattice translation the basic position y of the image is placed; the
image lies on the section x4' = q.y + t0, and the argument of the source atom's waves is the
fourth component of the preimage g^-1 (y, x4') (the lattice translation having no internal
component).  Images that coincide with an earlier one (position, and the centre of a crenel or
sawtooth along x4, modulo the lattice) are left out.  The site occupancy is Ai times the order
of the site group.

Writes, per approximant atom: source name, box x y z, occupancy, six beta of the box cell.
Run: /usr/bin/python3 tools/ref/approximant_numpy.py > tests/data/approximant/mod_numpy.txt
With --bench N: times the same evaluation for one (3+1)D atom in a box of N cells along a and
prints the processor seconds (best and median of five, OPENBLAS_NUM_THREADS=1) of the expansion and of the expansion with the work-file lines.
"""
import sys
import time

import numpy as np

q = np.array([0.21, 0.13, 0.3127])
t0 = 0.1
cutoff = 0.5
box_from = np.array([0.0, 0.0, 0.0])
box_to = np.array([3.0, 1.0, 1.0])

# Superspace operators of the listed group (4x4, translation), the inversion implied.
ops = []
for rot, tr in [
    (np.diag([1.0, 1.0, 1.0, 1.0]), np.zeros(4)),
]:
    for sigma in (1.0, -1.0):
        ops.append((sigma * rot, tr.copy()))

# Atoms of mod.m40.
atoms = [
    dict(name="O1", ai=1.0, x=np.array([0.11, 0.23, 0.37]), beta=np.array([0.011, 0.013, 0.015, 0.002, 0.001, 0.003]),
         aniso=True, a0=0.6, occ=[(0.2, -0.05)],
         pos=[(np.array([0.01, 0.02, 0.03]), np.array([0.004, 0.0, 0.006])),
              (np.array([0.002, 0.0, 0.001]), np.array([0.0, 0.003, 0.0]))],
         adp=[(np.array([0.001, 0.002, 0.003, 0.0, 0.0, 0.0005]), np.array([0.0, 0.0, 0.0, 0.0004, 0.0005, 0.0006]))]),
    dict(name="Fe1", ai=1.0, x=np.array([0.3, 0.7, 0.2]), beta=np.array([1.2, 0, 0, 0, 0, 0.0]), aniso=False,
         crenel=(0.3, 0.6), pos=[(np.array([0.0, 0.0, 0.015]), np.array([0.01, 0.0, 0.0]))]),
    dict(name="Cl1", ai=1.0, x=np.array([0.6, 0.4, 0.1]), beta=np.array([1.5, 0, 0, 0, 0, 0.0]), aniso=False,
         sawtooth=(np.array([0.02, 0.0, 0.05]), 0.5, 0.7)),
    dict(name="Na1", ai=0.5, x=np.array([0.0, 0.0, 0.0]), beta=np.array([2.0, 0, 0, 0, 0, 0.0]), aniso=False,
         pos=[(np.array([0.03, 0.0, 0.0]), np.zeros(3))]),
]

PAIRS = [(0, 0), (1, 1), (2, 2), (0, 1), (0, 2), (1, 2)]


def central(d):
    d = d - np.floor(d)
    return np.where(d > 0.5, d - 1.0, d)


def tensor(b6):
    m = np.zeros((3, 3))
    for k, (i, j) in enumerate(PAIRS):
        m[i, j] = m[j, i] = b6[k]
    return m


def occupancy(at, x4):
    o = np.ones_like(x4)
    if "occ" in at:
        o = at["a0"] + sum(s * np.sin(2 * np.pi * (n + 1) * x4) + c * np.cos(2 * np.pi * (n + 1) * x4)
                           for n, (s, c) in enumerate(at["occ"]))
    if "crenel" in at:
        c, w = at["crenel"]
        d = central(x4 - c)
        o = np.where(np.abs(d) <= w / 2, np.where(np.isclose(np.abs(d), w / 2, atol=0), 0.5, 1.0), 0.0)
    if "sawtooth" in at:
        _, c, w = at["sawtooth"]
        d = central(x4 - c)
        o = np.where(np.abs(d) <= w / 2, 1.0, 0.0)
    return o


def displacement(at, x4):
    u = np.zeros((len(x4), 3))
    for n, (s, c) in enumerate(at.get("pos", [])):
        u += np.outer(np.sin(2 * np.pi * (n + 1) * x4), s) + np.outer(np.cos(2 * np.pi * (n + 1) * x4), c)
    if "sawtooth" in at:
        amp, c, w = at["sawtooth"]
        u += np.outer(2.0 * central(x4 - c) / w, amp)
    return u


def betawave(at, x4):
    b = np.tile(at["beta"], (len(x4), 1))
    if not at["aniso"]:
        return b
    for n, (s, c) in enumerate(at.get("adp", [])):
        b = b + np.outer(np.sin(2 * np.pi * (n + 1) * x4), s) + np.outer(np.cos(2 * np.pi * (n + 1) * x4), c)
    return b


def sitepoint(at):
    x4c = at["crenel"][0] if "crenel" in at else (at["sawtooth"][1] if "sawtooth" in at else None)
    return at["x"], x4c


def images(at):
    """Operator variants giving distinct images, and the order of the site group."""
    x, x4c = sitepoint(at)
    pts, kept = [], []
    for k, (r, s) in enumerate(ops):
        p = r @ np.append(x, x4c if x4c is not None else 0.0) + s
        key = p if x4c is not None else p[:3]
        if any(np.allclose(central(key - e), 0, atol=1e-5) for e in pts):
            continue
        pts.append(key)
        kept.append(k)
    mult = len(ops) // len(kept)
    return kept, mult


def expand(at, lo=-2, hi=5):
    d = box_to - box_from
    kept, mult = images(at)
    out = []
    for k in kept:
        r, s = ops[k]
        rinv = np.linalg.inv(r)
        y0 = r[:3, :3] @ at["x"] + s[:3]
        base = y0 - np.floor(y0)
        base = np.where(np.isclose(base, 1.0, atol=1e-4) | np.isclose(base, 0.0, atol=1e-4), 0.0, base)
        n0 = base - y0  # the integer part of the translation
        T = np.array([[i, j, l] for i in range(lo, hi) for j in range(-2, 3) for l in range(-2, 3)], float)
        y = base + T
        x4 = q @ y.T + t0
        Y = np.column_stack([y, x4])
        L = np.column_stack([T + n0, np.zeros(len(T))])
        X = (rinv @ (Y - s - L).T).T
        assert np.allclose(X[:, :3], at["x"], atol=1e-5)
        arg = X[:, 3]
        o = occupancy(at, arg)
        keep = o >= cutoff
        u = displacement(at, arg) @ r[:3, :3].T
        pos = y + u
        f = (pos - box_from) / d
        keep &= np.all((f >= 0) & (f < 1), axis=1)
        b = betawave(at, arg)
        for i in np.nonzero(keep)[0]:
            if at["aniso"]:
                m = r[:3, :3] @ tensor(b[i]) @ r[:3, :3].T
                bb = [m[a, c] / (d[a] * d[c]) for a, c in PAIRS]
            else:
                bb = [b[i][0], 0, 0, 0, 0, 0]
            out.append((at["name"], *f[i], o[i] * at["ai"] * mult, *bb))
    return out


def bench(ncells):
    """One (3+1)D atom with displacive, occupational and ADP waves in P1, ncells x 10 x 10."""
    at = dict(x=np.array([0.1, 0.2, 0.3]), beta=np.array([0.011, 0.013, 0.015, 0.002, 0.001, 0.003]), a0=0.9,
              occ=[(0.05, 0.02)], pos=[(np.array([0.01, 0.02, 0.03]), np.array([0.004, 0.0, 0.006]))],
              adp=[(np.array([0.001, 0.002, 0.003, 0.0, 0.0, 0.0005]), np.array([0.0, 0.0, 0.0, 0.0004, 0.0005, 0.0006]))])
    d = np.array([ncells, 10.0, 10.0])
    T = np.array([[i, j, l] for i in range(-1, ncells + 2) for j in range(-1, 12) for l in range(-1, 12)], float)

    def run(write):
        y = at["x"] + T
        x4 = q @ y.T + t0
        o = at["a0"] + 0.05 * np.sin(2 * np.pi * x4) + 0.02 * np.cos(2 * np.pi * x4)
        s, c = at["pos"][0]
        u = np.outer(np.sin(2 * np.pi * x4), s) + np.outer(np.cos(2 * np.pi * x4), c)
        sa, ca = at["adp"][0]
        b = at["beta"] + np.outer(np.sin(2 * np.pi * x4), sa) + np.outer(np.cos(2 * np.pi * x4), ca)
        f = (y + u) / d
        keep = (o >= cutoff) & np.all((f >= 0) & (f < 1), axis=1)
        scale = np.array([d[a] * d[c] for a, c in PAIRS])
        b = b[keep] / scale
        f = f[keep]
        o = o[keep]
        if write:
            lines = [f"O1{n + 1:<6d}  1  2    {o[n]:9.6f}{f[n, 0]:9.6f}{f[n, 1]:9.6f}{f[n, 2]:9.6f}\n"
                     + "".join(f"{v:9.6f}" for v in b[n]) + "\n" for n in range(len(o))]
            with open("/dev/null", "w") as fh:
                fh.writelines(lines)
        return len(o)

    res = []
    for write in (False, True):
        times = []
        for _ in range(5):
            t = time.process_time()
            n = run(write)
            times.append(time.process_time() - t)
        res.append((n, min(times), sorted(times)[2]))
    return res


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "--bench":
        for label, (n, best, median) in zip(("expansion", "expansion and work-file lines"), bench(int(sys.argv[2]))):
            print(f"numpy {label}: {n} atoms, best {best:.4f} s, median {median:.4f} s")
        sys.exit(0)
    print("# name fx fy fz occupancy beta11 beta22 beta33 beta12 beta13 beta23 (box cell)")
    for at in atoms:
        for row in expand(at):
            print(row[0], " ".join(f"{v:.7f}" for v in row[1:]))
