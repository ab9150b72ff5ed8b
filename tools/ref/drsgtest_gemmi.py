#!/usr/bin/python3
"""Reference of the space-group test driver: the operators of P 1 21/c 1, P 1 21/a 1, P n m a and
P b n m from gemmi's tables (rotation by rows, translation), written to
tests/data/datred/sgtest_driver_ops.txt, and the triplets of P b n m for the test's basic data."""
import os

import gemmi
import numpy as np

out = os.path.join(os.path.dirname(__file__), "../../tests/data/datred/sgtest_driver_ops.txt")
with open(out, "w") as f:
    for name in ("P 1 21/c 1", "P 1 21/a 1", "P n m a", "P b n m"):
        sg = gemmi.find_spacegroup_by_name(name)
        for op in sg.operations():
            rot = (np.array(op.rot) // op.DEN).ravel()
            tr = (np.array(op.tran) / op.DEN) % 1.0
            f.write("%s %s %s\n" % (name.replace(" ", "_"), " ".join(str(int(v)) for v in rot),
                                    " ".join("%.6f" % v for v in tr)))

print(" ".join('"%s"' % op.triplet() for op in gemmi.find_spacegroup_by_name("P b n m").operations()))
