#!/usr/bin/python3
"""NaCl of spherical ions for the critical-point and basin tests, from the installed wave
functions source/data/wavef.dat (the same tables the program reads): Na+ as the 1s2 2s2 2p6
core of Na (Pc 10, Pv 0), Cl- as the core of Cl with the 3s2 3p5 valence shell holding eight
electrons (Pc 10, Pv 8), kappa 1, in Fm-3m with a = 5.6402 A.

Writes the fixtures nacl.m50 / nacl.m40 and, beside them in ../two, two.m50 / two.m40 (two O
atoms 1.5 A apart in a 20 A P1 cell, core 1s2 and valence 2s2 2p4 with Pc 2, Pv 6) (form-factor tables of the free atoms, their cores and
their valence shells per electron, by numerical Fourier-Bessel transforms of the radial
densities) and nacl_ref.txt: the zero of the density gradient on the Na-Cl line (x, 0, 0),
summed over every ion within the density cutoff of 4 A of the point (a sharp cutoff, as the
program takes it), found by bisection; with the density there.

Run:  /usr/bin/python3 tools/ref/nacl_topology_numpy.py tests/data/contour/nacl
"""
import math
import os
import sys

import numpy as np

BOHR = 0.52917701  # A
A = 5.6402
CUTOFF = 4.0
LETTERS = "spdfgh"


def blocks(path):
    """{(symbol, letter): (N, zeta, C[orbital][basis])} of a fixed-column wave-function file."""
    with open(path) as f:
        lines = f.read().splitlines()
    if lines and lines[0].startswith("#"):
        lines = lines[1:]
    out, i = {}, 0
    while i + 1 < len(lines):
        head, counts = lines[i], lines[i + 1]
        nb, no = int(counts[3:6]), int(counts[6:9])
        n, zeta, c = [], [], [[] for _ in range(no)]
        for line in lines[i + 2:i + 2 + nb]:
            n.append(int(line[0:3]))
            zeta.append(float(line[3:12]))
            for j in range(no):
                c[j].append(float(line[12 + 9 * j:21 + 9 * j]))
        out[(head[0:2].strip(), head[4])] = (np.array(n), np.array(zeta), np.array(c))
        i += 2 + nb
    return out


def radial(block, j, r):
    """R_j(r) and R_j'(r) of orbital j (lowest n first), normalised to Int R^2 r^2 dr = 1."""
    n, zeta, c = block
    r = np.asarray(r, dtype=float)
    big, dbig = np.zeros_like(r), np.zeros_like(r)
    for ni, zi, ci in zip(n, zeta, c[j]):
        z = zi / BOHR
        norm = ci * math.sqrt((2 * zi / BOHR) ** (2 * ni + 1) / math.factorial(2 * ni))
        f = norm * r ** (ni - 1) * np.exp(-z * r)
        big += f
        dbig += norm * ((ni - 1) * r ** max(ni - 2, 0) * (ni > 1) - z * r ** (ni - 1)) * np.exp(-z * r)
    return big, dbig


def shell(tables, symbol, pops, r):
    """rho and rho' of one electron of a shell: pops {(n, l): electrons}, over 4 pi."""
    rho, drho, total = np.zeros_like(r), np.zeros_like(r), 0
    for (n, l), p in pops.items():
        big, dbig = radial(tables[(symbol, LETTERS[l])], n - l - 1, r)
        rho += p * big * big
        drho += 2 * p * big * dbig
        total += p
    return rho / (4 * math.pi * total), drho / (4 * math.pi * total)


NE = {(1, 0): 2, (2, 0): 2, (2, 1): 6}
CORE = {"Na": NE, "Cl": NE, "O": {(1, 0): 2}}
VALENCE = {"Na": {(3, 0): 1}, "Cl": {(3, 0): 2, (3, 1): 5}, "O": {(2, 0): 2, (2, 1): 4}}
IONS = {"Na": (10.0, 0.0), "Cl": (10.0, 8.0)}  # Pc, Pv


def formfactor(tables, symbol, pops):
    """Form factor of one electron of the shell at sin(theta)/lambda = 0, 0.05 .. 6."""
    r = np.linspace(0.0, 20.0, 40001)[1:]
    rho, _ = shell(tables, symbol, pops, r)
    f = []
    for k in range(121):
        q = 4 * math.pi * 0.05 * k
        j0 = np.ones_like(r) if k == 0 else np.sin(q * r) / (q * r)
        f.append(np.trapz(4 * math.pi * r * r * rho * j0, r))
    return np.array(f)


def table(values):
    return "".join("".join("%9.4f" % v for v in values[i:i + 8]) + "\n" for i in range(0, 121, 8))


def config(pops):
    places = [0] * 21
    for (n, l), p in pops.items():
        places[n * (n - 1) // 2 + l] = p
    last = max(i for i, p in enumerate(places) if p) + 1
    return "".join("%3d" % p for p in places[:last])


SYMMETRY = ["x y z", "-y x z", "-x -y z", "y -x z", "x -y -z", "-y -x -z", "-x y -z", "y x -z",
            "z x y", "z -y x", "z -x -y", "z y -x", "-z x -y", "-z -y -x", "-z -x y", "-z y x",
            "-x z y", "y z x", "x z -y", "-y z -x", "-x -z -y", "y -z -x", "x -z y", "-y -z x"]


def atomtypes(tables, types):
    text = ""
    for symbol, weight, radius in types:
        core = formfactor(tables, symbol, CORE[symbol])
        val = formfactor(tables, symbol, VALENCE[symbol])
        ncore, nval = sum(CORE[symbol].values()), sum(VALENCE[symbol].values())
        text += "atom %s\natweight %.4f atradius %.4f\nf' 0 f\" 0\n" % (symbol, weight, radius)
        text += "fffree 121\n" + table(ncore * core + nval * val)
        text += "ffcore 121" + config(CORE[symbol]) + "\n" + table(ncore * core)
        text += "ffval 121" + config(VALENCE[symbol]) + "\n" + table(val)
        text += "nslater   4   4   4   4   4   4   4   4\n"
        text += "dzslater   4.0000   4.0000   4.0000   4.0000   4.0000   4.0000   4.0000   4.0000\n"
    return text + "end\n"


def m50(tables):
    out = ["title NaCl of spherical ions for the topological analysis",
           "lambda 0.71073 radtype 1 lpfactor 1 monangle 0",
           "cell 5.6402 5.6402 5.6402 90 90 90", "spgroup Fm-3m 225 1", "centro", "lattice F"]
    out += ["symmetry " + s for s in SYMMETRY]
    out += ["unitsnumb 4", "chemform Na Cl", "densities", "wavefile wavef.dat"]
    return "\n".join(out) + "\n" + atomtypes(tables, (("Na", 22.9898, 1.86), ("Cl", 35.453, 0.99)))


def twom50(tables):
    out = ["title two O atoms 1.5 A apart for the topological analysis",
           "lambda 0.71073 radtype 1 lpfactor 1 monangle 0",
           "cell 20 20 20 90 90 90", "spgroup P1 1 1", "lattice P", "symmetry x y z",
           "unitsnumb 1", "chemform O2", "densities", "wavefile wavef.dat"]
    return "\n".join(out) + "\n" + atomtypes(tables, (("O", 15.9994, 0.66),))


def twom40():
    atom = ("O%d        1  1  1  1.000000 %.6f 0.500000 0.500000\n"
            " 0.010000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n"
            " 2.000000 6.000000 1.000000                                 000\n")
    su = ("O%d                 0.000000 0.000000 0.000000 0.000000\n"
          " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
          " 0.000000 0.000000 0.000000\n")
    return ("    2    0    0    0\n"
            " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000\n"
            " 0.000000\n"
            " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
            " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n" +
            atom % (1, 0.4625) + atom % (2, 0.5375) + su % 1 + su % 2)


def m40():
    atom = ("Na1       1  1  1  0.020833 0.000000 0.000000 0.000000\n"
            " 0.010000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n"
            "10.000000 0.000000 1.000000                                 000\n"
            "Cl1       2  1  1  0.020833 0.500000 0.500000 0.500000\n"
            " 0.010000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n"
            "10.000000 8.000000 1.000000                                 000\n")
    return ("    2    0    0    0\n"
            " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000\n"
            " 0.000000\n"
            " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
            " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n" + atom +
            "Na1                0.000000 0.000000 0.000000 0.000000\n"
            " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
            " 0.000000 0.000000 0.000000\n"
            "Cl1                0.000000 0.000000 0.000000 0.000000\n"
            " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
            " 0.000000 0.000000 0.000000\n")


def ions():
    """Cartesian positions of the Na and Cl ions of a block of cells around the origin."""
    fcc = np.array([[0, 0, 0], [0, .5, .5], [.5, 0, .5], [.5, .5, 0]])
    cells = np.array([[i, j, k] for i in range(-2, 3) for j in range(-2, 3) for k in range(-2, 3)])
    na = (cells[:, None, :] + fcc[None, :, :]).reshape(-1, 3) * A
    return {"Na": na, "Cl": na + 0.5 * A}


def density(tables, point):
    """rho and grad rho at a Cartesian point, every ion within the cutoff."""
    rho, grad = 0.0, np.zeros(3)
    for symbol, pos in ions().items():
        d = point - pos
        r = np.sqrt((d * d).sum(axis=1))
        near = r <= CUTOFF
        d, r = d[near], r[near]
        pc, pv = IONS[symbol]
        c, dc = shell(tables, symbol, CORE[symbol], r)
        v, dv = shell(tables, symbol, VALENCE[symbol], r)
        f, df = pc * c + pv * v, pc * dc + pv * dv
        rho += f.sum()
        grad += (df[:, None] * d / np.maximum(r, 1e-12)[:, None]).sum(axis=0)
    return rho, grad


def main():
    here = sys.argv[1]
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    tables = blocks(os.path.join(root, "source", "data", "wavef.dat"))
    with open(os.path.join(here, "nacl.m50"), "w") as f:
        f.write(m50(tables))
    with open(os.path.join(here, "nacl.m40"), "w") as f:
        f.write(m40())
    two = os.path.join(here, "..", "two")
    os.makedirs(two, exist_ok=True)
    with open(os.path.join(two, "two.m50"), "w") as f:
        f.write(twom50(tables))
    with open(os.path.join(two, "two.m40"), "w") as f:
        f.write(twom40())
    # The gradient along the bond changes sign once between the ions.
    lo, hi = 0.8, 2.4
    glo = density(tables, np.array([lo, 0, 0]))[1][0]
    assert glo < 0 < density(tables, np.array([hi, 0, 0]))[1][0]
    for _ in range(80):
        mid = 0.5 * (lo + hi)
        g = density(tables, np.array([mid, 0, 0]))[1][0]
        if (g < 0) == (glo < 0):
            lo, glo = mid, g
        else:
            hi = mid
    x = 0.5 * (lo + hi)
    rho, _ = density(tables, np.array([x, 0, 0]))
    with open(os.path.join(here, "..", "nacl_ref.txt"), "w") as f:
        f.write("# NaCl of spherical ions (tools/ref/nacl_topology_numpy.py): the gradient zero on\n"
                "# Na(0,0,0)-Cl(1/2,0,0), its distance from Na (A), its x (cell fraction), rho (e/A^3)\n")
        f.write("%.6f %.7f %.5f\n" % (x, x / A, rho))


if __name__ == "__main__":
    main()
