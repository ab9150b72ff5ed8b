#!/usr/bin/python3
"""Reference special positions from cctbx for the special-position tests.

Writes tests/data/ref/sites_specpos.txt. For each of 30 space groups:
  group <symbol> a b c alpha beta gamma <n centring vectors> <n operators> <origin centric 0/1>
  ltr x y z                        (one line per centring vector, the zero vector first)
  op r11 r12 r13 r21 ... r33 t1 t2 t3  (every operator modulo centring, rotation by rows;
                                    for an origin-centric group the first half is the proper one)
  site x y z order ex ey ez        (a point 0.015 A from a special position, the order of its
                                    site-symmetry group with centring, cctbx's exact site)
  sop r11 ... r33 t1 t2 t3         (cctbx's special operator of that site, fractional)
  general x y z                    (a point on no special position)
Run: /usr/bin/python3 tools/ref/sites.py > tests/data/ref/sites_specpos.txt
"""
import math
import random

from cctbx import crystal, sgtbx

random.seed(2718)
SYMBOLS = ["P-1", "P2/m", "C2/c", "P212121", "Pmmm", "Cmcm", "Fddd:2", "Immm", "P4/mmm",
           "I41/amd:2", "P42/mnm", "P-42m", "I-42d", "P3", "R-3m:H", "R-3m:R", "P63/mmc",
           "P-6m2", "P6/mmm", "P321", "P312", "Pm-3m", "Fm-3m", "Fd-3m:2", "Ia-3d", "P4332",
           "Pa-3", "I-43m", "P-31c", "Pnma"]
SHIFT = 0.015  # A, below the 0.02 A of the test


def fmt(values):
    return " ".join("%.10g" % v for v in values)


def displaced(cell, x):
    """x moved by SHIFT A in a random Cartesian direction."""
    while True:
        v = [random.gauss(0, 1) for _ in range(3)]
        n = math.sqrt(sum(c * c for c in v))
        if n > 1e-3:
            break
    cart = cell.orthogonalize(x)
    cart = [c + SHIFT * w / n for c, w in zip(cart, v)]
    return cell.fractionalize(cart)


print("# cctbx special_position_settings")
for symbol in SYMBOLS:
    info = sgtbx.space_group_info(symbol)
    sg = info.group()
    cell = info.any_compatible_unit_cell(volume=1000.0)
    ops = [sg(0, i_inv, i_smx) for i_inv in range(sg.f_inv()) for i_smx in range(sg.n_smx())]
    ltrs = list(sg.ltr())
    print("group", symbol, fmt(cell.parameters()), len(ltrs), len(ops),
          1 if sg.is_origin_centric() else 0)
    for t in ltrs:
        print("ltr", fmt([v / t.den() for v in t.num()]))
    for op in ops:
        r = op.r().as_double()
        t = op.t().as_double()
        print("op", " ".join("%d" % round(v) for v in r), fmt(t))
    symmetry = crystal.symmetry(unit_cell=cell, space_group=sg)
    tight = crystal.special_position_settings(symmetry, min_distance_sym_equiv=0.05)
    loose = crystal.special_position_settings(symmetry, min_distance_sym_equiv=0.3)
    table = info.wyckoff_table()
    picks = list(range(1, table.size()))  # entry 0 is the general position
    if len(picks) > 5:
        picks = [picks[-1]] + sorted(random.sample(picks[:-1], 4))
    for i in picks:
        pos = table.position(i)
        for _ in range(200):
            x0 = [random.uniform(0.05, 0.95) for _ in range(3)]
            exact = tight.site_symmetry(pos.special_op() * x0).exact_site()
            x = displaced(cell, exact)
            ss = tight.site_symmetry(x)
            # Only points whose other images lie well away, so that 0.05 A decides alone.
            if ss.multiplicity() != pos.multiplicity() or \
               loose.site_symmetry(x).multiplicity() != pos.multiplicity():
                continue
            order = sg.order_z() // ss.multiplicity()
            print("site", fmt(x), order, fmt(ss.exact_site()))
            sop = ss.special_op()
            print("sop", " ".join("%.10g" % v for v in sop.r().as_double()),
                  fmt(sop.t().as_double()))
            break
    while True:
        x = [random.uniform(0.05, 0.95) for _ in range(3)]
        if loose.site_symmetry(x).multiplicity() == sg.order_z():
            print("general", fmt(x))
            break
