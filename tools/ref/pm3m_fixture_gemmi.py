#!/usr/bin/python3
"""The one-atom P m -3 m structure of the critical-point tests: the proper operators of the
group from gemmi as "symmetry" records (the inversion implied by "centro").
Writes tests/data/contour/pm3m/pm3m.m50 and pm3m.m40."""
import sys

import gemmi

base = sys.argv[1] if len(sys.argv) > 1 else "tests/data/contour/pm3m"
ops = [o for o in gemmi.SpaceGroup("P m -3 m").operations().sym_ops if o.det_rot() > 0]
sym = ["symmetry " + " ".join(o.triplet().split(",")) for o in ops]
m50 = ["title pm3m, one atom for the critical-point tests (gemmi %s)" % gemmi.__version__,
       "lambda 0.71073 radtype 1 lpfactor 1 monangle 0", "cell 3 3 3 90 90 90",
       "spgroup Pm-3m 221 1", "centro", "lattice P"] + sym + [
       "unitsnumb 1", "chemform Fe", "atom Fe", "atweight 10 atradius 3.00 color Red",
       "f' 0 f\" 0", "formtab -9",
       "  11.769500   4.761100   7.357300   0.307200   3.522200  15.353500   2.304500",
       "  76.880501   1.036900", "end"]
zero = " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000"
m40 = ["    1    0    0    0", " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000",
       " 0.000000", zero + "      000000", zero + "      000000",
       "Fe1       1  1     %.6f 0.000000 0.000000 0.000000" % (1 / 48),
       " 0.012000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000",
       "Fe1                0.000000 0.000000 0.000000 0.000000", zero]
open(base + "/pm3m.m50", "w").write("\n".join(m50) + "\n")
open(base + "/pm3m.m40", "w").write("\n".join(m40) + "\n")
