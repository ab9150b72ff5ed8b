#!/usr/bin/python3
"""Reference lists of the reflection-generation dialog tests, from cctbx.

P 1 21/c 1 in the cell of tests/data/generquest/p21c.m50 up to sin(theta)/lambda = 0.5
(d_min = 1.0):
- "unique s mult": the independent set (miller.build_set, no anomalous flag) with its
  multiplicities, in increasing sin(theta)/lambda;
- "full h k l": every reflection of the full sphere that the group does not extinguish
  (the anomalous set expanded to P 1);
- "absent h k l": the reflections of the full P 1 sphere that cctbx marks absent.
The limit is checked to lie more than 1e-4 away from every reflection.

Run:  /usr/bin/python3 tools/ref/generquest_cctbx.py > tests/data/ref/generquest_cctbx.txt
"""
from cctbx import crystal, miller

CELL = (5.213, 6.871, 7.394, 90.0, 102.9, 90.0)


def main():
    cs = crystal.symmetry(unit_cell=CELL, space_group_symbol="P 1 21/c 1")
    p1 = cs.cell_equivalent_p1()
    allp1 = miller.build_set(p1, anomalous_flag=True, d_min=0.999)
    for d in allp1.d_spacings().data():
        assert abs(0.5 / d - 0.5) > 1e-4, d
    print("# cctbx miller.build_set, P 1 21/c 1, d_min 1.0")
    uniq = miller.build_set(cs, anomalous_flag=False, d_min=1.0)
    rows = sorted(zip(uniq.d_spacings().data(), uniq.multiplicities().data()), key=lambda r: -r[0])
    for d, m in rows:
        print("unique %.6f %d" % (0.5 / d, m))
    full = miller.build_set(cs, anomalous_flag=True, d_min=1.0).expand_to_p1()
    for h in sorted(full.indices()):
        print("full %d %d %d" % h)
    inp1 = miller.build_set(p1, anomalous_flag=True, d_min=1.0)
    absent = inp1.customized_copy(crystal_symmetry=cs).sys_absent_flags().data()
    for h, a in zip(inp1.indices(), absent):
        if a:
            print("absent %d %d %d" % h)


main()
