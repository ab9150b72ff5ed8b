#!/usr/bin/python3
"""A linear O-C-N group of multipole atoms for the batch critical-point test of a structure
whose .m50 types give no Slater functions of their own ("nslater", "dzslater"): the program
must take them from the shipped atom data file source/data/atoms.dat.

O1, C1, N1 on the line (x, 1/2, 1/2) of a 20 A P1 cell, O-C 1.16 A, C-N 1.17 A; cores 1s2,
valence shells 2s2 2p^k of the free atoms (source/data/wavef.dat), kappa = kappa' = 1, and
deformation functions up to quadrupoles with a dipole P10 and a quadrupole P20 along the line
(local z = a, local x = b). The static density at a point is summed here from the analytic
radial densities of the wave functions and the normalised Slater functions
N_l r^n exp(-zeta r), N_l = zeta^(n+3)/(n+2)!, zeta = DzSlater(l)/a0, n = NSlater(l) of the
shipped file, times the density-normalised harmonics d10 = cos(t)/pi and
d20 = 3 sqrt(3)/(8 pi) (3 cos^2(t) - 1).

Writes cno.m50 / cno.m40 into the folder given and, beside it, cno_cp_ref.txt: the two zeros of
the density gradient on the line (bond critical points O-C and C-N) found by bisection, with
the density there and the density the same atoms would give without deformation functions.

Run:  /usr/bin/python3 tools/ref/cno_deformation_numpy.py tests/data/contour/cno
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nacl_topology_numpy import BOHR, blocks, config, formfactor, shell, table  # noqa: E402

CELL = 20.0
CORE = {(1, 0): 2}
VALENCE = {"C": {(2, 0): 2, (2, 1): 2}, "N": {(2, 0): 2, (2, 1): 3}, "O": {(2, 0): 2, (2, 1): 4}}
WEIGHT = {"C": 12.0107, "N": 14.0067, "O": 15.9994}
# name, type, x (fraction), Pv, P10, P20
ATOMS = [("O1", "O", 0.5 - 1.16 / CELL, 6.0, 0.12, -0.10),
         ("C1", "C", 0.5, 4.0, 0.10, 0.20),
         ("N1", "N", 0.5 + 1.17 / CELL, 5.0, -0.15, 0.25)]
TYPES = ["C", "N", "O"]


def slaters(path):
    """{symbol: (DzSlater, NSlater)} of the neutral blocks C, N, O of an atom data file."""
    with open(path) as f:
        lines = [l.rstrip("\n") for l in f]
    out, name = {}, None
    for i, line in enumerate(lines):
        if name is None:
            name = line[:7].strip()
            continue
        if line.strip().lower() == "end":
            name = None
            continue
        if name in TYPES and line.split()[:1] in (["DzSlater"], ["NSlater"]):
            values = lines[i + 1].split()[:8]
            z, n = out.get(name, (None, None))
            if line.split()[0] == "DzSlater":
                z = [float(v) for v in values]
            else:
                n = [int(v) for v in values]
            out[name] = (z, n)
    return out


def m50(tables):
    out = ["title O-C-N of multipole atoms without Slater functions of their own",
           "lambda 0.71073 radtype 1 lpfactor 1 monangle 0",
           "cell 20 20 20 90 90 90", "spgroup P1 1 1", "lattice P", "symmetry x y z",
           "unitsnumb 1", "chemform C N O", "densities", "wavefile wavef.dat"]
    text = "\n".join(out) + "\n"
    for symbol in TYPES:
        core = formfactor(tables, symbol, CORE)
        val = formfactor(tables, symbol, VALENCE[symbol])
        nval = sum(VALENCE[symbol].values())
        text += "atom %s\natweight %.4f atradius 0.7700\nf' 0 f\" 0\n" % (symbol, WEIGHT[symbol])
        text += "fffree 121\n" + table(2 * core + nval * val)
        text += "ffcore 121" + config(CORE) + "\n" + table(2 * core)
        text += "ffval 121" + config(VALENCE[symbol]) + "\n" + table(val)
    return text + "end\n"


def m40():
    out = ("    3    0    0    0\n"
           " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000\n"
           " 0.000000\n"
           " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
           " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n")
    for name, symbol, x, pv, p10, p20 in ATOMS:
        out += "%-8s%3d  1  4  1.000000%9.6f 0.500000 0.500000\n" % (name, TYPES.index(symbol) + 1, x)
        out += " 0.010000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n"
        out += " 2.000000%9.6f 1.000000 1.000000                        0000\n" % pv
        out += "%-27s%-27s  zx  %-8s\n" % ("1 0 0", "0 1 0", "1")
        out += " 0.000000%9.6f 0.000000 0.000000%9.6f 0.000000      000000\n" % (p10, p20)
        out += " 0.000000 0.000000 0.000000                                 000\n"
    for name, *_ in ATOMS:
        out += "%-8s           0.000000 0.000000 0.000000 0.000000\n" % name
        out += " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
        out += " 0.000000 0.000000 0.000000 0.000000\n"
        out += " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
        out += " 0.000000 0.000000 0.000000\n"
    return out


def density(tables, slater, x, deformation=True):
    """rho at the point (x, 0, 0) of the line, in A from the cell's centre."""
    rho = 0.0
    for _, symbol, xa, pv, p10, p20 in ATOMS:
        d = x - (xa - 0.5) * CELL
        r = np.array([abs(d)])
        c, _ = shell(tables, symbol, CORE, r)
        v, _ = shell(tables, symbol, VALENCE[symbol], r)
        rho += 2.0 * c[0] + pv * v[0]
        if not deformation:
            continue
        zeta, n = slater[symbol]
        u = d / r[0]
        for l, p, ang in ((1, p10, u / math.pi), (2, p20, 3 * math.sqrt(3) / (8 * math.pi) * (3 * u * u - 1))):
            z = zeta[l] / BOHR
            norm = z ** (n[l] + 3) / math.factorial(n[l] + 2)
            rho += p * norm * r[0] ** n[l] * math.exp(-z * r[0]) * ang
    return rho


def zero(tables, slater, lo, hi):
    """The zero of d rho / dx in (lo, hi) by bisection on central differences."""
    h = 1e-5
    g = lambda x: density(tables, slater, x + h) - density(tables, slater, x - h)
    glo = g(lo)
    assert (glo < 0) != (g(hi) < 0)
    for _ in range(60):
        mid = 0.5 * (lo + hi)
        if (g(mid) < 0) == (glo < 0):
            lo, glo = mid, g(mid)
        else:
            hi = mid
    return 0.5 * (lo + hi)


def main():
    here = sys.argv[1]
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    tables = blocks(os.path.join(root, "source", "data", "wavef.dat"))
    slater = slaters(os.path.join(root, "source", "data", "atoms.dat"))
    assert slater["C"][0][0] == 3.1762 and slater["C"][1][:5] == [2, 2, 2, 3, 4], slater
    os.makedirs(here, exist_ok=True)
    with open(os.path.join(here, "cno.m50"), "w") as f:
        f.write(m50(tables))
    with open(os.path.join(here, "cno.m40"), "w") as f:
        f.write(m40())
    with open(os.path.join(here, "..", "cno_cp_ref.txt"), "w") as f:
        f.write("# O-C-N of multipole atoms (tools/ref/cno_deformation_numpy.py): the bond critical\n"
                "# points O-C and C-N on the line (x, 1/2, 1/2): x (cell fraction), rho (e/A^3),\n"
                "# rho of the same atoms without deformation functions\n")
        for lo, hi in ((-1.0, -0.2), (0.2, 1.0)):
            x = zero(tables, slater, lo, hi)
            f.write("%.6f %.5f %.5f\n" % (0.5 + x / CELL, density(tables, slater, x),
                                         density(tables, slater, x, False)))


if __name__ == "__main__":
    main()
