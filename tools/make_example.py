#!/usr/bin/python3
"""Writes examples/nacl/nacl.m50 and nacl.m40: rock salt, Fm-3m, a = 5.6402 A, Mo Ka.

Sources: symmetry operators from cctbx.sgtbx; form factors are the four-Gaussian fits of
International Tables for Crystallography Vol. C (1992), Table 6.1.1.4 (cctbx.eltbx
.xray_scattering.it1992); f' and f'' at 0.71073 A from Sasaki (1989), KEK Report 88-14
(cctbx.eltbx.sasaki); atomic weights, bond-search limits ("atradius") and colours as in source/data/atoms.dat;
the distance block keeps its defaults.
Cell: Barrett & Wallace, J. Am. Chem. Soc. 76 (1954) 366 (a = 5.6402 A at room temperature).
Run with /usr/bin/python3 from the top of the tree. The shipped files are these, read once and
rewritten by the program's own writers (a test checks that they come back unchanged).
"""
import os
from cctbx import sgtbx
from cctbx.eltbx import sasaki, xray_scattering

LAMBDA = 0.71073
TYPES = [("Na", 22.9898, 3.72, "Purple"), ("Cl", 35.4530, 2.44, "Green")]
top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
out = os.path.join(top, "examples", "nacl")


def m50():
    g = sgtbx.space_group_info("F m -3 m").group()
    lines = ["title NaCl, rock salt, Mo Ka",
             "lambda %.5f radtype 1 lpfactor 1 monangle 0" % LAMBDA,
             "nalpha 2 kalpha1 0.70926 kalpha2 0.713543 kalphar 0.5",
             "cell 5.6402 5.6402 5.6402 90 90 90",
             "spgroup Fm-3m 225 1",
             "centro",
             "lattice F"]
    ops = [g(0, 0, i) for i in range(g.n_smx())]
    for op in ops:
        lines.append("symmetry " + " ".join(op.as_xyz().split(",")))
    lines += ["unitsnumb 4", "chemform Na Cl"]
    for name, weight, radius, colour in TYPES:
        gauss = xray_scattering.it1992(name).fetch()
        coef = []
        for a, b in zip(gauss.array_of_a(), gauss.array_of_b()):
            coef += [a, b]
        coef.append(gauss.c())
        fp = sasaki.table(name).at_angstrom(LAMBDA)
        lines += ["atom %s" % name,
                  "atweight %.4f atradius %.2f color %s" % (weight, radius, colour),
                  "f' %.4f f\" %.4f" % (fp.fp(), fp.fdp()),
                  "formtab -9",
                  "".join("%11.6f" % c for c in coef[:7]),
                  "".join("%11.6f" % c for c in coef[7:])]
    lines += ["end", "*" * 79, "dist", "", "end"]
    return lines


def value(v):
    """A value of a .m40 value line: F9.D, D = 6 - decimal exponent, 0..6."""
    if v == 0:
        d = 6
    else:
        import math
        d = min(6, max(0, 6 - int(math.floor(math.log10(abs(v))))))
    return "%9.*f" % (d, v)


def valueline(vals, keys):
    return ("".join(value(v) for v in vals)).ljust(60) + "".join(str(k) for k in keys)


def m40():
    # Site occupancies are multiplicity fractions: 4 of the 192 general positions of Fm-3m.
    occ = 4.0 / 192.0
    atoms = [("Na", 1, (0.0, 0.0, 0.0), 0.0117), ("Cl", 2, (0.5, 0.5, 0.5), 0.0114)]
    lines = ["%5d%5d%5d%5d" % (len(atoms), 0, 0, 0),
             valueline([1.0, 0, 0, 0, 0, 0], [1, 0, 0, 0, 0, 0]),
             value(0.0),
             valueline([0.0] * 6, [0] * 6),
             valueline([0.0] * 6, [0] * 6)]
    for name, itype, xyz, u in atoms:
        lines.append("%-8s%3d%3d    " % (name, itype, 1) + "".join(value(v) for v in (occ,) + xyz))
        lines.append(valueline([u, 0, 0, 0, 0, 0], [0] * 10))
    return lines


for name, body in (("nacl.m50", m50()), ("nacl.m40", m40())):
    with open(os.path.join(out, name), "w") as f:
        f.write("\n".join(l.rstrip() for l in body) + "\n")
