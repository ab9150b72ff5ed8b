#!/usr/bin/python3
"""Symmetry operators of the crystal file for X-Shape, from gemmi.

For P 1 21/c 1 (inversion implied: the operators without it) and P 21 21 21 writes
tests/data/datred/xshape_symm_gemmi.txt: a line "group NAME N" and N lines with gemmi's
triplet and its Seitz matrix (nine rotation entries by rows, three translations).
"""
import os

import gemmi

out = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "datred", "xshape_symm_gemmi.txt")
with open(out, "w") as f:
    for name, proper in (("P 1 21/c 1", True), ("P 21 21 21", False)):
        ops = gemmi.find_spacegroup_by_name(name).operations()
        sym = [op for op in ops.sym_ops if not proper or op.det_rot() > 0]
        f.write("group %s %d\n" % (name.replace(" ", ""), len(sym)))
        for op in sym:
            rot = [x // op.DEN for row in op.rot for x in row]
            tr = [x / op.DEN for x in op.tran]
            f.write("%s %s %s\n" % (op.triplet(), " ".join(map(str, rot)), " ".join("%g" % t for t in tr)))
