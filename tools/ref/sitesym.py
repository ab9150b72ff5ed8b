#!/usr/bin/python3
"""Reference site-symmetry orders from cctbx for the site point-group tests.

Writes tests/data/ref/sitesym.txt. For each of 30 space groups:
  group <symbol> a b c alpha beta gamma <n centring vectors> <n operators> <origin centric 0/1>
  ltr x y z                         (one line per centring vector, the zero vector first)
  op r11 r12 r13 r21 ... r33 t1 t2 t3   (every operator modulo centring, rotation by rows)
  site x y z order                  (a point on a Wyckoff position and the order of its
                                     site-symmetry group, centring included: order_z / multiplicity)
Run: /usr/bin/python3 tools/ref/sitesym.py > tests/data/ref/sitesym.txt
"""
import random

from cctbx import crystal, sgtbx

random.seed(4242)
SYMBOLS = ["P-1", "P2/m", "C2/c", "P212121", "Pmmm", "Cmcm", "Fddd:2", "Immm", "P4/mmm",
           "I41/amd:2", "P42/mnm", "P-42m", "I-42d", "P3", "R-3m:H", "R-3m:R", "P63/mmc",
           "P-6m2", "P6/mmm", "P321", "P312", "Pm-3m", "Fm-3m", "Fd-3m:2", "Ia-3d", "P4332",
           "Pa-3", "I-43m", "P-31c", "Pnma"]


def print_group(symbol):
    """Prints the group, ltr and op lines of one group; returns its info, group and cell."""
    info = sgtbx.space_group_info(symbol)
    sg = info.group()
    cell = info.any_compatible_unit_cell(volume=1000.0)
    ops = [sg(0, i_inv, i_smx) for i_inv in range(sg.f_inv()) for i_smx in range(sg.n_smx())]
    ltrs = list(sg.ltr())
    print("group", symbol, " ".join("%.10g" % v for v in cell.parameters()), len(ltrs), len(ops),
          1 if sg.is_origin_centric() else 0)
    for t in ltrs:
        print("ltr", " ".join("%.10g" % (v / t.den()) for v in t.num()))
    for op in ops:
        r = op.r().as_double()
        t = op.t().as_double()
        print("op", " ".join("%d" % round(v) for v in r), " ".join("%.10g" % v for v in t))
    return info, sg, cell


def main():
    print("# cctbx site_symmetry")
    for symbol in SYMBOLS:
        info, sg, cell = print_group(symbol)
        sps = crystal.special_position_settings(crystal.symmetry(unit_cell=cell, space_group=sg),
                                                min_distance_sym_equiv=0.01)
        table = info.wyckoff_table()
        picks = list(range(table.size()))
        if len(picks) > 5:
            picks = [0] + sorted(random.sample(picks[1:], 4))
        for i in picks:
            pos = table.position(i)
            x0 = [random.uniform(0.05, 0.95) for _ in range(3)]
            x = pos.special_op() * x0
            ss = sps.site_symmetry(x)
            order = sg.order_z() // ss.multiplicity()
            print("site", " ".join("%.10g" % v for v in ss.exact_site()), order)


if __name__ == "__main__":
    main()
