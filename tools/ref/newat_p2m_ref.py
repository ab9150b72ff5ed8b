#!/usr/bin/python3
"""Reference values for the new-atom command on a P 1 2/m 1 model (a 5, b 6, c 7, beta 100):
site orders from cctbx (group order / multiplicity of the site symmetry, tolerance 0.2 A), and
for one peak the images that lie within 3 A of each atom, found with gemmi's NeighborSearch
(each image at its nearest lattice translation to the atom).
Writes tests/data/editm40/newat_p2m_ref.txt."""
import itertools
import sys

import gemmi
from cctbx import crystal, sgtbx

CELL = (5, 6, 7, 90, 100, 90)
SITES = [(0.1, 0.35, 0.05), (0.0, 0.3, 0.0), (0.0, 0.5, 0.0), (0.1, 0.0, 0.3), (0.03, 0.3, 0.01)]
PEAK = (0.1, 0.35, 0.05)
ATOMS = [("C1", (0.3, 0.35, 0.1)), ("O1", (0.8, 0.1, 0.7))]

lines = ["# cctbx site orders and gemmi %s images within 3 A" % gemmi.__version__]
sym = crystal.symmetry(unit_cell=CELL, space_group_symbol="P 1 2/m 1")
order = sym.space_group().order_z()
for x in SITES:
    ss = sym.special_position_settings(min_distance_sym_equiv=0.2).site_symmetry(x)
    lines.append("site %g %g %g %d" % (x + (order // ss.multiplicity(),)))

small = gemmi.SmallStructure()
small.cell = gemmi.UnitCell(*CELL)
small.spacegroup_hm = "P 1 2/m 1"
small.setup_cell_images()
site = gemmi.SmallStructure.Site()
site.label = "P"
site.type_symbol = "C"
site.fract = gemmi.Fractional(*PEAK)
site.occ = 1.0
small.add_site(site)
ns = gemmi.NeighborSearch(small, 5).populate()
for name, x in ATOMS:
    atom = gemmi.SmallStructure.Site()
    atom.label = name
    atom.fract = gemmi.Fractional(*x)
    centre = small.cell.orthogonalize(atom.fract)
    found = set()
    for m in ns.find_site_neighbors(atom, 0.0, 3.0):
        f = small.cell.fractionalize(m.pos() if callable(m.pos) else m.pos)
        for s in itertools.product(range(-2, 3), repeat=3):
            g = gemmi.Fractional(f.x + s[0], f.y + s[1], f.z + s[2])
            d = small.cell.orthogonalize(g).dist(centre)
            if d < 3.0:
                found.add((round(g.x, 6), round(g.y, 6), round(g.z, 6), round(d, 6)))
    for g in sorted(found, key=lambda v: v[3]):
        lines.append("near %s %.6f %.6f %.6f %.6f" % ((name,) + g))
path = sys.argv[1] if len(sys.argv) > 1 else "tests/data/editm40/newat_p2m_ref.txt"
open(path, "w").write("\n".join(lines) + "\n")
