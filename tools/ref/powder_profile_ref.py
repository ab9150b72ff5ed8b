#!/usr/bin/python3
"""Reference values of the powder peak profile, background bases and reciprocal cosines.

Writes tests/data/ref/powder_profile.txt with sections:
  tch: theta(rad) W X gammaG gammaL Gamma eta -- Thompson, Cox & Hastings, J. Appl. Cryst. 20
       (1987) 79, eqs. 2 and 3, in double precision; gammaG = 2 sqrt(2 ln 2) k sqrt(W),
       gammaL = k X / cos(theta), k = 0.01 pi/180.
  fcj: 2theta(deg) S/L H/L Gamma(rad) eta, then lines "x P": the symmetric pseudo-Voigt
       convolved with the axial-divergence weight of Finger, Cox & Jephcoat, J. Appl. Cryst. 27
       (1994) 892: W(2phi) = L/(2 H S h cos 2phi) * [H + S - h] between the minimum and the
       inflection angle and * 2 min(H, S) between the inflection angle and 2theta, with
       h(2phi) = L sqrt(cos^2 2phi / cos^2 2theta - 1); brute force on 20000 points in
       v, 2phi = 2theta - (2theta - 2phi_min) v^2 (which takes out the 1/sqrt end point).
  legvander / chebvander: x then the basis values 1..n (numpy.polynomial).
  coshkl: cell(6) h(3) u(3) cos -- the cosine of the angle between two reciprocal vectors,
       from cctbx uctbx.unit_cell(cell).reciprocal().angle(h, 0, u).
Run: /usr/bin/python3 tools/ref/powder_profile_ref.py
"""
import math
import os

import numpy as np
from numpy.polynomial import chebyshev, legendre
from cctbx import uctbx

from pseudovoigt import pseudovoigt, tch

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
out = os.path.join(top, "tests", "data", "ref", "powder_profile.txt")
k = 0.01 * math.pi / 180.0


def fcj(xs, tth, sl, hl, gamma, eta, npts=20000):
    c2 = math.cos(tth)
    cm = c2 * math.sqrt(1.0 + (sl + hl) ** 2)
    phim = math.acos(cm) if abs(cm) <= 1.0 else (math.pi if cm <= 0.0 else 0.0)
    v = (np.arange(npts) + 0.5) / npts
    phi = tth - (tth - phim) * v**2
    dphi = abs(tth - phim) * 2.0 * v / npts
    h = np.sqrt(np.maximum(np.cos(phi) ** 2 / c2**2 - 1.0, 0.0))  # in units of L
    overlap = np.minimum(np.minimum(2.0 * sl, 2.0 * hl), sl + hl - h)
    overlap = np.maximum(overlap, 0.0)
    w = overlap / (2.0 * hl * sl * h * np.abs(np.cos(phi))) * dphi
    return [float(np.sum(w * pseudovoigt(x + tth - phi, gamma, eta)) / np.sum(w)) for x in xs], phim


with open(out, "w") as f:
    f.write("# powder profile references, see tools/ref/powder_profile_ref.py\n")
    rng = np.random.default_rng(20260115)
    f.write("tch 30\n")
    for i in range(30):
        theta = float(rng.uniform(0.05, 1.45))
        W = float(rng.uniform(0.0, 400.0)) if i % 7 else 0.25
        X = float(rng.uniform(0.0, 30.0)) if i % 5 else 0.1
        gg = 2.0 * math.sqrt(2.0 * math.log(2.0)) * k * math.sqrt(W)
        gl = k * X / math.cos(theta)
        gamma, eta = tch(gg, gl)
        f.write("%.9g %.9g %.9g %.12g %.12g %.12g %.12g\n" % (theta, W, X, gg, gl, gamma, eta))
    cases = [(10.0, 0.02, 0.02), (30.0, 0.02, 0.02), (150.0, 0.02, 0.02),
             (10.0, 0.03, 0.01), (30.0, 0.03, 0.01), (150.0, 0.03, 0.01)]
    f.write("fcj %d 41\n" % len(cases))
    gamma, eta = 0.08 * math.pi / 180.0, 0.4
    for deg, sl, hl in cases:
        tth = math.radians(deg)
        c2 = math.cos(tth)
        phim = math.acos(max(-1.0, min(1.0, c2 * math.sqrt(1.0 + (sl + hl) ** 2))))
        spread = tth - phim
        lo = min(0.0, -spread) - 4.0 * gamma
        hi = max(0.0, -spread) + 4.0 * gamma
        xs = np.linspace(lo, hi, 41)
        ps, _ = fcj(xs, tth, sl, hl, gamma, eta)
        f.write("%.9g %.9g %.9g %.12g %.9g\n" % (deg, sl, hl, gamma, eta))
        for x, p in zip(xs, ps):
            f.write("%.12g %.12g\n" % (x, p))
    xs = np.linspace(-1.0, 1.0, 50)
    n = 12
    for name, vander in (("legvander", legendre.legvander), ("chebvander", chebyshev.chebvander)):
        f.write("%s 50 %d\n" % (name, n))
        for x, row in zip(xs, vander(xs, n - 1)):
            f.write("%.12g " % x + " ".join("%.12g" % r for r in row) + "\n")
    cells = [(5.0, 6.0, 7.0, 90.0, 90.0, 90.0), (4.1, 7.3, 9.2, 81.0, 97.5, 104.0),
             (6.2, 6.2, 11.5, 90.0, 90.0, 120.0)]
    pairs = [((1, 0, 0), (0, 1, 0)), ((1, 2, 3), (0, 1, -1)), ((2, -1, 4), (1, 1, 1)),
             ((0, 0, 1), (1, 1, 0)), ((3, 1, -2), (-3, -1, 2)), ((1, 1, 1), (2, 2, 2.0))]
    f.write("coshkl %d\n" % (len(cells) * len(pairs)))
    for cell in cells:
        rec = uctbx.unit_cell(cell).reciprocal()
        for h, u in pairs:
            ang = rec.angle(h, (0, 0, 0), u)
            f.write(" ".join("%.9g" % v for v in cell + h + u) + " %.12g\n" % math.cos(math.radians(ang)))
