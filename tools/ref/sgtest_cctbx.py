#!/usr/bin/python3
"""Reference data of the Laue-class test: simulated data sets of space groups in their
standard settings (cells that are their own Niggli cells), with cctbx's Laue group.

Per set the file keeps the group, cctbx's Laue group, the expected Laue class (1..13 as "-1", "2/m", "mmm", "4/m",
"4/mmm", "-3", "-3m1", "-31m", "-3m", "6/m", "6/mmm", "m-3", "m-3m") and crystal-system slot
(1 triclinic, 3 monoclinic b, 5 orthorhombic, 8 tetragonal c, 9 trigonal, 10 hexagonal,
11 cubic), the cell, the rotations of cctbx's Laue group (h' = h R, R by rows) and the unique
reflections of that Laue group's primitive lattice with cctbx's systematic-absence flag.

About 1000 measurements per primitive volume (more for a centred lattice, whose absent
reflections carry no information). The measurements are made the same way by the test and by this script: every distinct image
h R of a unique reflection (rotations in file order), intensities from one 64-bit linear
congruential generator (below), Wilson-distributed I (mean 1000), sig = sqrt(I + 100) and an
approximately normal error; an absent reflection has sig 10 and |I| < sig. I and sig rounded
to 0.1.

For one tetragonal set (c > a) the Rint, #averaged and redundancy columns of the rows -1,
2/m (unique axis c), mmm, 4/m and 4/mmm are computed here by a numpy grouping under gemmi's
point-group operations and written as text.

The rotations of gemmi's P group of each Laue class (2/m with unique axis c; "-3m", which the
table never offers, in the orientation of -3m1) in a cell of its system go to sgtest_laue_ops.txt. For the supercell search: spglib's primitive
Niggli cell of a C-centred orthorhombic lattice and its conventional cell, in
sgtest_supercell.txt.

Writes tests/data/datred/sgtest_sets.txt, sgtest_tetragonal_rows.txt, sgtest_laue_ops.txt and
sgtest_supercell.txt.
Run:  /usr/bin/python3 tools/ref/sgtest_cctbx.py
"""
import math
import os

import gemmi
import numpy as np
import spglib
from cctbx import crystal, miller, sgtbx, uctbx

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data", "datred")
TARGET = 1000  # measurements per primitive cell volume: times the centring vectors of the lattice

TRI = (5.1, 6.3, 7.4, 80.5, 85.2, 78.9)
MONO = (5.5, 7.2, 9.1, 90.0, 98.5, 90.0)
ORTHO = (5.3, 7.9, 11.7, 90.0, 90.0, 90.0)
TETRA = (6.2, 6.2, 9.7, 90.0, 90.0, 90.0)
HEX = (6.1, 6.1, 9.3, 90.0, 90.0, 120.0)
CUBIC = (8.3, 8.3, 8.3, 90.0, 90.0, 90.0)

GROUPS = [
    ("P 1", TRI), ("P -1", TRI),
    ("P 1 2 1", MONO), ("P 1 21 1", MONO), ("C 1 2 1", MONO), ("P 1 m 1", MONO), ("C 1 c 1", MONO),
    ("P 1 2/m 1", MONO), ("P 1 21/c 1", MONO), ("C 1 2/c 1", MONO), ("C 1 2/m 1", MONO),
    ("P 2 2 2", ORTHO), ("P 21 21 21", ORTHO), ("C 2 2 21", ORTHO), ("F 2 2 2", ORTHO), ("I 2 2 2", ORTHO),
    ("P m m 2", ORTHO), ("P n a 21", ORTHO), ("A m m 2", ORTHO), ("A e a 2", ORTHO), ("C m c 21", ORTHO),
    ("F d d 2", ORTHO), ("P n m a", ORTHO), ("P b c a", ORTHO), ("C m c m", ORTHO), ("F d d d :2", ORTHO),
    ("I m m m", ORTHO), ("I b a m", ORTHO),
    ("P 4", TETRA), ("I 41", TETRA), ("P -4", TETRA), ("P 4/m", TETRA), ("I 41/a :2", TETRA),
    ("P 4 2 2", TETRA), ("P 4 21 2", TETRA), ("P 43 21 2", TETRA), ("I 41 2 2", TETRA), ("P 4 m m", TETRA),
    ("I 4 c m", TETRA), ("P -4 2 c", TETRA), ("I -4 2 d", TETRA), ("P 4/m m m", TETRA),
    ("P 4/n n c :2", TETRA), ("I 41/a m d :2", TETRA),
    ("P 3", HEX), ("R 3 :H", HEX), ("P -3", HEX), ("R -3 :H", HEX), ("P 3 2 1", HEX), ("P 3 1 2", HEX),
    ("P 31 2 1", HEX), ("R 3 2 :H", HEX), ("P 3 m 1", HEX), ("P 3 1 m", HEX), ("R 3 c :H", HEX),
    ("P -3 m 1", HEX), ("P -3 1 m", HEX), ("R -3 c :H", HEX),
    ("P 6", HEX), ("P 63", HEX), ("P -6", HEX), ("P 63/m", HEX), ("P 6 2 2", HEX), ("P 61 2 2", HEX),
    ("P 6 m m", HEX), ("P 63 c m", HEX), ("P -6 m 2", HEX), ("P -6 2 c", HEX), ("P 6/m m m", HEX),
    ("P 63/m m c", HEX),
    ("P 2 3", CUBIC), ("I 21 3", CUBIC), ("P a -3", CUBIC), ("I a -3", CUBIC), ("F 2 3", CUBIC),
    ("F d -3 :2", CUBIC), ("P 4 3 2", CUBIC), ("F 41 3 2", CUBIC), ("I -4 3 d", CUBIC), ("P m -3 m", CUBIC),
    ("F m -3 m", CUBIC), ("I a -3 d", CUBIC), ("P n -3 n :2", CUBIC),
]

LAUE = {"-1": 1, "2/m": 2, "mmm": 3, "4/m": 4, "4/mmm": 5, "-3": 6, "-3m1": 7, "-31m": 8,
        "6/m": 10, "6/mmm": 11, "m-3": 12, "m-3m": 13}
SLOT = {"-1": 1, "2/m": 3, "mmm": 5, "4/m": 8, "4/mmm": 8, "-3": 9, "-3m1": 9, "-31m": 9,
        "6/m": 10, "6/mmm": 10, "m-3": 11, "m-3m": 11}


class Lcg:
    """x <- 6364136223846793005 x + 1442695040888963407 mod 2^64; u = top 53 bits / 2^53."""

    def __init__(self, seed):
        self.x = seed

    def u(self):
        self.x = (self.x * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.x >> 11) / float(1 << 53)


def round1(x):
    return math.floor(x * 10.0 + 0.5) / 10.0


def laue_name(sg):
    laue = sg.build_derived_laue_group()
    pg = str(laue.point_group_type())
    if pg == "-3m":
        two_a = (1, -1, 0, 0, -1, 0, 0, 0, -1)
        rots = {tuple(int(v) for v in op.r().as_double()) for op in laue.all_ops()}
        return "-3m1" if two_a in rots else "-31m"
    return pg


def laue_rotations(sg):
    out = []
    for op in sg.build_derived_laue_group().all_ops():
        r = tuple(int(v) for v in op.r().as_double())
        if r not in out:
            out.append(r)
    return out


def images(h, rots):
    out = []
    for r in rots:
        e = (h[0] * r[0] + h[1] * r[3] + h[2] * r[6], h[0] * r[1] + h[1] * r[4] + h[2] * r[7],
             h[0] * r[2] + h[1] * r[5] + h[2] * r[8])
        if e not in out:
            out.append(e)
    return out


def unique_set(cell, rots, dmin):
    sg = sgtbx.space_group()
    for r in rots:
        sg.expand_smx(sgtbx.rt_mx(sgtbx.rot_mx(r)))
    cs = crystal.symmetry(unit_cell=cell, space_group=sg)
    return list(miller.build_set(cs, anomalous_flag=False, d_min=dmin).indices())


def measure(seed, refl, rots):
    """The measurements of one set: (h, k, l, I, sig) in order."""
    g = Lcg(seed)
    out = []
    for h, absent in refl:
        itrue = 0.0 if absent else -1000.0 * math.log(1.0 - g.u())
        for e in images(h, rots):
            if absent:
                s = 10.0
                i = 0.9 * s * (2.0 * g.u() - 1.0)
            else:
                s = math.sqrt(itrue + 100.0)
                n = (g.u() + g.u() + g.u() + g.u() - 2.0) * math.sqrt(3.0)
                i = itrue + s * n
            out.append((e, np.float32(round1(i)), np.float32(round1(s))))
    return out


def columns(data, ops):
    """Rint, #averaged and redundancy as the Laue table writes them."""
    groups = {}
    for h, i, s in data:
        key = max(tuple(int(round(v)) for v in np.array(h) @ r) for r in ops)
        groups.setdefault(key, []).append((float(i), float(s)))
    dall = sall = dobs = sobs = 0.0
    nobs = 0
    for members in groups.values():
        n = len(members)
        mean = sum(m[0] for m in members) / n
        smean = math.sqrt(sum(m[1] * m[1] for m in members)) / n
        obs = mean > 3.0 * smean
        nobs += obs
        if n < 2:
            continue
        for i, _ in members:
            dall += abs(i - mean)
            sall += i
            if obs:
                dobs += abs(i - mean)
                sobs += i
    if sobs > 0:
        rint = "%.2f/%.2f" % (np.float32(100 * dobs / sobs), np.float32(100 * dall / sall))
        ave = "%d/%d" % (nobs, len(groups))
    else:
        rint = ave = "-----/-----"
    red = "%.3f" % np.float32(len(data) / len(groups))
    red = red.rstrip("0").rstrip(".")
    return rint, ave, red


def gemmi_ops(name):
    ops = []
    for op in gemmi.find_spacegroup_by_name(name).operations():
        r = np.array(op.rot, dtype=float) / gemmi.Op.DEN
        ops.append(r)
        ops.append(-r)
    return ops


def main():
    lines = []
    tetragonal = None
    for n, (symbol, cellpar) in enumerate(GROUPS, start=1):
        info = sgtbx.space_group_info(symbol)
        sg = info.group()
        cell = uctbx.unit_cell(cellpar)
        assert cell.is_niggli_cell(), symbol
        assert sg.is_compatible_unit_cell(cell), symbol
        rots = laue_rotations(sg)
        target = TARGET * sg.n_ltr()
        dmin = 3.0
        for _ in range(40):
            total = sum(len(images(h, rots)) for h in unique_set(cell, rots, dmin))
            if abs(total - target) < 0.06 * target:
                break
            dmin *= (total / target) ** (1.0 / 3.0)
        uniq = unique_set(cell, rots, dmin)
        refl = [(h, sg.is_sys_absent(h)) for h in uniq]
        name = laue_name(sg)
        lines.append("set %d %s %s %d %d %s" % (n, symbol.replace(" ", "_"), name, LAUE[name], SLOT[name],
                                               " ".join("%g" % v for v in cellpar)))
        lines.append("ops %d" % len(rots))
        lines.extend(" ".join(str(v) for v in r) for r in rots)
        lines.append("refl %d" % len(refl))
        lines.extend("%d %d %d %d" % (h[0], h[1], h[2], int(a)) for h, a in refl)
        if symbol == "P 4/m m m":
            tetragonal = (n, measure(n, refl, rots))
    with open(os.path.join(OUT, "sgtest_sets.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    n, data = tetragonal
    rows = [("-1", "P -1"), ("2/m", "P 1 1 2/m"), ("mmm", "P m m m"), ("4/m", "P 4/m"), ("4/mmm", "P 4/m m m")]
    with open(os.path.join(OUT, "sgtest_tetragonal_rows.txt"), "w") as f:
        f.write("set %d measurements %d\n" % (n, len(data)))
        for laue, sgname in rows:
            f.write("%s %s %s %s\n" % ((laue,) + columns(data, gemmi_ops(sgname))))


def laue_ops():
    classes = [("-1", "P -1", TRI), ("2/m", "P 1 1 2/m", (5.5, 7.2, 9.1, 90.0, 90.0, 98.5)),
               ("mmm", "P m m m", ORTHO), ("4/m", "P 4/m", TETRA), ("4/mmm", "P 4/m m m", TETRA),
               ("-3", "P -3", HEX), ("-3m1", "P -3 m 1", HEX), ("-31m", "P -3 1 m", HEX),
               ("-3m", "P -3 m 1", HEX), ("6/m", "P 6/m", HEX), ("6/mmm", "P 6/m m m", HEX), ("m-3", "P m -3", CUBIC),
               ("m-3m", "P m -3 m", CUBIC)]
    out = []
    for laue, name, cell in classes:
        ops = sorted({tuple(int(v) for v in (np.array(op.rot) // gemmi.Op.DEN).flatten())
                      for op in gemmi.find_spacegroup_by_name(name).operations()})
        out.append("class %s %d %s" % (laue, len(ops), " ".join("%g" % v for v in cell)))
        out.extend(" ".join(str(v) for v in r) for r in ops)
    with open(os.path.join(OUT, "sgtest_laue_ops.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


def params(lattice):
    a, b, c = (np.linalg.norm(v) for v in lattice)
    ang = lambda u, v: math.degrees(math.acos(np.dot(u, v) / np.linalg.norm(u) / np.linalg.norm(v)))
    return (a, b, c, ang(lattice[1], lattice[2]), ang(lattice[0], lattice[2]), ang(lattice[0], lattice[1]))


def supercell():
    a, b, c = ORTHO[:3]
    lattice = np.diag([a, b, c])
    cell = (lattice, [[0, 0, 0], [0.5, 0.5, 0]], [1, 1])  # C-centred
    prim = spglib.standardize_cell(cell, to_primitive=True, no_idealize=False)
    niggli = spglib.niggli_reduce(prim[0])
    conv = spglib.standardize_cell(cell, to_primitive=False)
    with open(os.path.join(OUT, "sgtest_supercell.txt"), "w") as f:
        f.write("primitive %s\n" % " ".join("%.5f" % v for v in params(niggli)))
        f.write("conventional %s\n" % " ".join("%.5f" % v for v in params(conv[0])))


if __name__ == "__main__":
    laue_ops()
    supercell()
    main()
