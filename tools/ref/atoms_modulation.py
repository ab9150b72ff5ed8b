#!/usr/bin/python3
"""Reference modulation functions for makeposmod, makeoccmod, makebetamod and makeanhmod.

A direct numpy sum of S sin 2 pi phi + C cos 2 pi phi, phi = sum_i KWave(i, k) x4(i), over
a grid x4 = x40 + t0 + M tau (first dimension fastest), for random amplitudes, wave vectors
and grids of 1 to 3 internal dimensions. Inputs are rounded to float32 and written with 9
digits, so both sides start from the same numbers.

Writes tests/data/ref/atoms_modulation.txt, one case per block:
  ndimi kmod ncomp
  kwave (ndimi x kmod, by waves)
  x40 / t0 / nt / dt / M (by columns)
  a0, occupation sin, occupation cos
  sin amplitudes (ncomp x kmod, by waves), cos amplitudes
  occupation values (npts), then the tensor values (ncomp x npts, by points)
ncomp is 3 (position), 6 (ADP) or 10..28 (anharmonic).
Run: /usr/bin/python3 tools/ref/atoms_modulation.py
"""
import os
import numpy as np

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
out = os.path.join(top, "tests", "data", "ref", "atoms_modulation.txt")
rng = np.random.default_rng(20261215)


def f32(a):
    return np.asarray(a, dtype=np.float32)


def line(values, fmt="%.9g"):
    return " ".join(fmt % v for v in np.ravel(values, order="F")) + "\n"


cases = []
for ndimi in (1, 2, 3):
    for ncomp in (3, 6, 15):
        kmod = int(rng.integers(1, 6))
        kwave = rng.integers(-3, 4, size=(ndimi, kmod))
        x40 = f32(rng.uniform(-1, 1, ndimi))
        t0 = f32(rng.uniform(-0.5, 0.5, ndimi))
        nt = rng.integers(1, 6, ndimi)
        dt = f32(rng.uniform(0.01, 0.3, ndimi))
        m = f32(np.eye(ndimi) if ncomp == 3 else rng.integers(-1, 2, size=(ndimi, ndimi)))
        a0 = f32(rng.uniform(0.3, 1.0))
        osin = f32(rng.uniform(-0.2, 0.2, kmod))
        ocos = f32(rng.uniform(-0.2, 0.2, kmod))
        s = f32(rng.uniform(-0.1, 0.1, (ncomp, kmod)))
        c = f32(rng.uniform(-0.1, 0.1, (ncomp, kmod)))
        cases.append((ndimi, kmod, ncomp, kwave, x40, t0, nt, dt, m, a0, osin, ocos, s, c))

with open(out, "w") as f:
    f.write("# modulation on grids: numpy float64 sums from float32 inputs\n")
    f.write("%d\n" % len(cases))
    for ndimi, kmod, ncomp, kwave, x40, t0, nt, dt, m, a0, osin, ocos, s, c in cases:
        f.write("%d %d %d\n" % (ndimi, kmod, ncomp))
        f.write(line(kwave, "%d"))
        for v in (x40, t0):
            f.write(line(v))
        f.write(line(nt, "%d"))
        f.write(line(dt))
        f.write(line(m))
        f.write(line([a0]))
        f.write(line(osin))
        f.write(line(ocos))
        f.write(line(s))
        f.write(line(c))
        npts = int(np.prod(nt))
        occ, ten = [], []
        for p in range(npts):
            rest, tau = p, np.zeros(ndimi)
            for i in range(ndimi):
                tau[i] = (rest % nt[i]) * float(dt[i])
                rest //= nt[i]
            x4 = x40.astype(np.float64) + t0 + m.astype(np.float64) @ tau
            phi = 2 * np.pi * (kwave.T.astype(np.float64) @ x4)
            occ.append(a0 + np.sum(osin * np.sin(phi) + ocos * np.cos(phi)))
            ten.append(s.astype(np.float64) @ np.sin(phi) + c.astype(np.float64) @ np.cos(phi))
        f.write(line(occ, "%.12g"))
        f.write(line(np.array(ten).T, "%.12g"))
