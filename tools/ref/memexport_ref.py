#!/usr/bin/python3
"""Reference data for the MEM export tests, into tests/data/memexport/.

  groups.txt      the 230 space groups of gemmi (default settings): per group a line
                  "number centro nsym ncen a b c", then nsym lines of R (by rows) and t, then ncen
                  centring vectors; with centro 1 only the proper operators are listed and the
                  inversion through the origin is implied. Cell lengths fit the crystal system.
  <name>.m50      basic data of P2_1/c (inversion implied), C2/c (all operators listed),
                  P6_3/mmc (inversion implied) and a (3+1) group; <name>_ops.txt the full list
                  of gemmi's operations (centrings included) of the three-dimensional part,
                  each as R by rows and t in 24ths, one per line.
  prior.m50/.m40  a triclinic cell with an anisotropic atom (beta = cctbx u_star_as_beta) and an
                  isotropic one (B); prior_u.txt the U of each from cctbx u_star_as_u_cif and
                  u_iso_as_u_cif.
  refl.m80, refl.m91, refl2.m90 with refl_m80.txt (Obs), refl_m80calc.txt, refl_m91.txt,
                  refl_m90.txt: the reflection block lines by hand formulas.
  ops.py FILE     checks the symmetry block of a written MEM file against gemmi.
Run: /usr/bin/python3 tools/ref/memexport_ref.py
"""
import math
import os
import sys

import gemmi
from cctbx import adptbx, uctbx

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "memexport")

CELLS = {
    "triclinic": (7.3, 8.9, 10.4), "monoclinic": (7.3, 8.9, 10.4), "orthorhombic": (5.1, 12.7, 20.3),
    "tetragonal": (7.3, 7.3, 10.4), "trigonal": (5.1, 5.1, 20.3), "hexagonal": (7.3, 7.3, 10.4),
    "cubic": (12.7, 12.7, 12.7),
}

FORMTAB = """atom {0}
atweight 12 atradius 0.7 color Black
f' 0 f" 0
formtab -9
2.310000 20.843901 1.020000 10.207500 1.588600 0.568700
0.865000 51.651199 0.215600
"""


def proper(op):
    r = op.rot
    det = (r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0])
           + r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]))
    return det > 0


def implied_inversion(ops):
    inv = gemmi.Op("-x,-y,-z")
    return any(op.rot == inv.rot and op.tran == [0, 0, 0] for op in ops.sym_ops)


def groups():
    lines = []
    for n in range(1, 231):
        sg = gemmi.find_spacegroup_by_number(n)
        ops = sg.operations()
        centro = implied_inversion(ops)
        sym = [op for op in ops.sym_ops if not centro or proper(op)]
        system = sg.crystal_system_str()
        a, b, c = CELLS[system]
        lines.append("%d %d %d %d %g %g %g" % (n, 1 if centro else 0, len(sym), len(ops.cen_ops), a, b, c))
        for op in sym:
            rot = [v // 24 for row in op.rot for v in row]
            lines.append(" ".join(str(v) for v in rot) + " " + " ".join("%d/24" % (t % 24) for t in op.tran))
        for cen in ops.cen_ops:
            lines.append(" ".join("%d/24" % (t % 24) for t in cen))
    return lines


def canonical(op):
    rot = [v // 24 for row in op.rot for v in row]
    return " ".join(str(v) for v in rot) + " " + " ".join(str(t % 24) for t in op.tran)


def triplet_words(op):
    return op.triplet().replace(",", " ")


def m50(title, cell, lines):
    return "title %s\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell %s\n%sunitsnumb 4\nchemform C1 O1\n%s%send\n" % (
        title, " ".join("%g" % v for v in cell), "".join(l + "\n" for l in lines), FORMTAB.format("C"),
        FORMTAB.format("O"))


def group_fixture(name, hm, cell, centro, number):
    sg = gemmi.SpaceGroup(hm)
    ops = sg.operations()
    lines = ["spgroup %s %d 1" % (hm.replace(" ", ""), number), "lattice %s" % hm[0]]
    for op in ops.sym_ops:
        if centro and not proper(op):
            continue
        lines.append("symmetry " + triplet_words(op))
    if centro:
        lines.append("centro")
    write(name + ".m50", m50(name, cell, lines))
    write(name + "_ops.txt", "".join(canonical(op) + "\n" for op in ops))


def superspace_fixture():
    # P2/c with q = (a, 0, g): the twofold reverses the modulation, the glide keeps it with a
    # shift of 1/2 along x4; the inversion (their product) then carries -x4+1/2.
    lines = ["ndim 4 ncomp 1", "qi 0.31 0 0.23", "qr 0 0 0", "spgroup P2/c(a0g)0s 13 1", "lattice P",
             "symmetry x1 x2 x3 x4", "symmetry -x1 x2 -x3+1/2 -x4", "symmetry -x1 -x2 -x3 -x4+1/2",
             "symmetry x1 -x2 x3+1/2 x4+1/2"]
    write("p2c4.m50", m50("p2c4", (7.1, 5.3, 9.2, 90, 104, 90), lines))
    ops = gemmi.SpaceGroup("P 1 2/c 1").operations()
    write("p2c4_ops.txt", "".join(canonical(op) + "\n" for op in ops))


def prior_fixture():
    cell = (6.1, 7.3, 8.2, 81.0, 97.0, 104.0)
    uc = uctbx.unit_cell(cell)
    lines = ["spgroup P1 1 1", "lattice P", "symmetry x y z"]
    write("prior.m50", m50("prior", cell, lines))
    u_cif = (0.021, 0.017, 0.026, 0.003, -0.004, 0.002)
    beta = [round(v, 6) for v in adptbx.u_star_as_beta(adptbx.u_cif_as_u_star(uc, u_cif))]
    u_iso = 0.019
    b_iso = round(8 * math.pi ** 2 * u_iso, 6)
    # ADP kind 1: the file holds B and beta.
    m40 = "    2    0    1    0\n" \
          " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000\n" \
          " 0.000000\n" \
          " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n" \
          " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
    m40 += "C1        1  2     1.000000 0.120000 0.210000 0.070000\n"
    m40 += "".join("%9.6f" % v for v in beta) + "      0000000000\n"
    m40 += "O1        2  1     0.500000 0.310000 0.060000 0.330000\n"
    m40 += "%9.6f" % b_iso + " 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n"
    write("prior.m40", m40)
    u_a = adptbx.u_star_as_u_cif(uc, adptbx.beta_as_u_star(beta))
    u_b = adptbx.u_star_as_u_cif(uc, adptbx.u_iso_as_u_star(uc, b_iso / (8 * math.pi ** 2)))
    write("prior_u.txt", "".join(" ".join("%.9f" % v for v in u) + "\n" for u in (u_a, u_b)))


def e12(v):
    s = "%12.5E" % v
    return s


def refl_fixtures():
    # .m80: the first record carries F(000); A, B scaled to Fo for "Obs".
    f000 = 312.0
    rows = [((0, 0, 0), f000, f000, 0.0, 0.0, 0.0),
            ((1, 0, 0), 20.5, 22.0, 15.4, -15.7, 0.6),
            ((0, 2, 1), 11.0, 0.0, 0.0, 0.0, 0.4),
            ((-1, 1, 2), 7.25, 8.0, -8.0, 0.0, 0.3)]
    text = ""
    obs, calc = [], []
    for h, fo, fc, a, b, sig in rows:
        vals = [fo, fo, fc, a, b, 0, 0, 0, 0, 0, 0, sig, sig]
        text += "".join("%4d" % i for i in h) + "%4d" % 1 + "".join(e12(v) for v in vals) + "\n"
    text += " 999\n"
    write("refl.m80", text)
    for h, fo, fc, a, b, sig in rows[1:]:
        sa, sb = (fo * a / fc, fo * b / fc) if fc > 1e-5 else (0.0, 0.0)
        obs.append((h, sa, sb, sig))
        calc.append((h, a, b, sig))
    head = "electrons %12.4f\nfbegin\n" % f000 + "   0   0   0%14.7f%14.7f%14.7f\n" % (f000, 0, 0.0005 * f000)
    fmt = lambda r: "".join("%4d" % i for i in r[0]) + "%14.7f%14.7f%14.7f\n" % r[1:]
    write("refl_m80.txt", head + "".join(fmt(r) for r in obs) + "endf\n")
    write("refl_m80calc.txt", head + "".join(fmt(r) for r in calc) + "endf\n")
    # .m91: F = sqrt(I); sigma0 = 0.5 s/F for I > 0.01 s, else sqrt(s)/0.2; u = 0.02.
    u = 0.02
    m91 = [((1, 0, 0), 400.0, 20.0), ((0, 0, 2), 0.0, 4.0), ((1, 1, 1), -3.0, 9.0), ((2, 0, 1), 2.0, -50.0)]
    write("refl.m91", "".join("".join("%4d" % i for i in h) + "%9.1f%9.1f" % (i, s) + "   1   0\n"
                              for h, i, s in m91) + " 999\n")

    def amp(i, s):
        s = abs(s)
        f = math.sqrt(i) if i > 0 else 0.0
        s0 = 0.5 * s / f if (i > 0.01 * s and f > 0) else math.sqrt(s) / 0.2
        return f, math.sqrt((u * f) ** 2 + s0 ** 2)

    head0 = "electrons %12.4f\nfbegin\n" % 0.0 + "   0   0   0%14.7f%14.7f%14.7f\n" % (0, 0, 0.1)
    write("refl_m91.txt", head0 + "".join(
        "".join("%4d" % x for x in h) + "%14.7f%14.7f%14.7f\n" % (amp(i, s)[0], 0.0, amp(i, s)[1])
        for h, i, s in m91) + "endf\n")
    # Two-phase powder .m90: six indices, I, sigma(I), three integer fields (phase third).
    m90 = [((1, 0, 0), 100.0, 10.0, 1), ((1, 1, 0), 64.0, 8.0, 2), ((2, 0, 0), 25.0, 5.0, 1),
           ((0, 0, 3), 49.0, 7.0, 2)]
    write("refl2.m90", "".join("".join("%4d" % i for i in h + (0, 0, 0)) + "%9.1f%9.1f" % (i, s)
                               + "%2d%2d%2d%9.6f\n" % (1, 0, p, 0.0) for h, i, s, p in m90) + " 999\n")
    u = 0.0
    write("refl_m90.txt", head0 + "".join(
        "".join("%4d" % x for x in h) + "%14.7f%14.7f%14.7f\n" % (amp(i, s)[0], 0.0, amp(i, s)[1])
        for h, i, s, p in m90 if p == 2) + "endf\n")


def write(name, text):
    with open(os.path.join(OUT, name), "w") as f:
        f.write(text)


def check(path):
    """The symmetry block of a written MEM file against gemmi's operations."""
    lines = open(path).read().split("\n")
    ndim = int(next(l for l in lines if l.startswith("dimension"))[9:])
    sym = lines[lines.index("symmetry") + 1:lines.index("endsymmetry")]
    cen = lines[lines.index("centers") + 1:lines.index("endcenters")]
    ops = set()
    for s in sym:
        words = s.split()[:3]
        trip = ",".join(words).replace("x1", "x").replace("x2", "y").replace("x3", "z")
        op = gemmi.Op(trip)
        for c in cen:
            v = [float(x) for x in c.split()[:3]]
            ops.add(canonical(op.translated([round(24 * x) for x in v]).wrap()))
    print(len(sym), "operator lines,", len(ops), "operations")
    return ops


if __name__ == "__main__":
    if len(sys.argv) > 1:
        check(sys.argv[1])
        sys.exit(0)
    os.makedirs(OUT, exist_ok=True)
    write("groups.txt", "\n".join(groups()) + "\n")
    group_fixture("p21c", "P 1 21/c 1", (6.2, 7.9, 9.4, 90, 101.5, 90), True, 14)
    group_fixture("c2c", "C 1 2/c 1", (11.3, 6.1, 8.4, 90, 112.0, 90), False, 15)
    group_fixture("p63mmc", "P 63/m m c", (3.2, 3.2, 5.2, 90, 90, 120), True, 194)
    superspace_fixture()
    prior_fixture()
    refl_fixtures()
