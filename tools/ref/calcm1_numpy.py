#!/usr/bin/python3
"""Reference structure factors for the Bessel-function method on the (3+1) test structure
tests/data/modsf/p21_3p1.txt, by the independent midpoint integration of modsf_numpy.py
(explicit images of every operator, 20 000 points per period), extended by two special
functions:

    zigzag   displacement amp * z(x4 - x40): z rises linearly from -1 to 1 over |y| <= w/2 and
             falls back to -1 over the rest of the period
    special ADP wave   beta + amp * T(x4 - x40): T = 1 for |y| <= w/2, falling linearly to 0
             at |y| = w, 0 beyond (plateau and flank both w)

Sets written to tests/data/ref/calcm1_numpy.txt (lines "set NAME atoms..." then
"h k l m A B"):
    bessel      A1 A2 A3 A4 A5 with the wave of A4's third-order tensor removed
    zigzag      Z3: A3 with its saw-tooth made a zigzag of the same amplitude, centre and width
    adpspecial  S1: A1 with its ADP wave made special, amplitude 10 times its sine amplitudes,
                x40 = 0.3, w = 0.25

Run:  /usr/bin/python3 tools/ref/calcm1_numpy.py
"""
import copy
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import modsf_numpy as ref  # noqa: E402

OUT = os.path.join(HERE, "..", "..", "tests", "data", "ref", "calcm1_numpy.txt")
base_functions = ref.atom_functions


def zigzag(y, w):
    y = ref.reduce_half(y)
    rising = np.abs(y) <= w / 2
    # falling part: from 1 at y = w/2 to -1 at y = 1 - w/2 (y reduced, so y > w/2 or y < -w/2)
    yf = np.where(y > 0, y, y + 1.0)
    falling = 1.0 - 2.0 * (yf - w / 2) / (1.0 - w)
    return np.where(rising, 2.0 * y / w, falling)


def trapezoid(y, w):
    y = np.abs(ref.reduce_half(y))
    return np.clip(1.0 - (y - w / 2) / (w / 2), 0.0, 1.0)


def atom_functions(a, x4):
    occ, u, beta, c3 = base_functions(a, x4)
    if a.get("zig") is not None:
        amp, centre, width = a["zig"]
        u = u + np.outer(amp, zigzag(x4 - centre, width))
    if a.get("adpsp") is not None:
        amp, centre, width = a["adpsp"]
        beta = beta + trapezoid(x4 - centre, width)[:, None, None] * amp
    return occ, u, beta, c3


ref.atom_functions = atom_functions


def main():
    model = ref.read_fixture()
    atoms = {a["name"]: a for a in model["atoms"]}
    atoms["A4"]["c3w"] = []
    z3 = copy.deepcopy(atoms["A3"])
    z3["name"] = "Z3"
    z3["zig"] = z3["saw"]
    z3["saw"] = None
    s1 = copy.deepcopy(atoms["A1"])
    s1["name"] = "S1"
    s1["adpsp"] = (10.0 * s1["adp"][0][0], 0.3, 0.25)
    s1["adp"] = []
    atoms["Z3"], atoms["S1"] = z3, s1
    refl = [(h, k, l, m) for h in range(-2, 3) for k in range(0, 3) for l in range(-2, 3)
            for m in range(-3, 4)]
    out = ["# A, B by midpoint integration over explicit images (tools/ref/modsf_numpy.py), "
           "with the zigzag and special ADP functions"]
    for name, names in (("bessel", ["A1", "A2", "A3", "A4", "A5"]), ("zigzag", ["Z3"]),
                        ("adpspecial", ["S1"])):
        out.append("set %s %s" % (name, " ".join(names)))
        for H in refl:
            f = sum(ref.atom_sf(model, atoms[n], H) for n in names)
            out.append("%d %d %d %d %.8e %.8e" % (H + (f.real, f.imag)))
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
