#!/usr/bin/python3
"""Site multiplicities (operators that map the position onto itself, the identity included)
of the atoms of the pm1 test structure when its symmetry is P 1 2 1 in the monoclinic cell
5.1 6.2 7.3 90 95 90, by gemmi's UnitCell.is_special_position. Writes
tests/data/contour/ctipdf_gemmi.txt (name, multiplicity)."""
import sys

import gemmi

out = sys.argv[1] if len(sys.argv) > 1 else "tests/data/contour"
st = gemmi.SmallStructure()
st.cell = gemmi.UnitCell(5.1, 6.2, 7.3, 90, 95, 90)
st.spacegroup_hm = "P 1 2 1"
st.setup_cell_images()
atoms = [("Fe1", (0.0, 0.0, 0.0)), ("O1", (0.25, 0.125, 0.375)), ("O2", (0.1, 0.3, 0.2))]
lines = ["# gemmi %s, P 1 2 1: atom, site multiplicity" % gemmi.__version__]
for name, x in atoms:
    n = 1 + st.cell.is_special_position(gemmi.Fractional(*x), 0.005)
    lines.append("%s %d" % (name, n))
open(out + "/ctipdf_gemmi.txt", "w").write("\n".join(lines) + "\n")
