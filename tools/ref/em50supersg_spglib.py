#!/usr/bin/python3
# Supercell space groups of the commensurate (3+1)-dimensional structure of
# molecules_supercell.py (q = (0, 0, 1/3), supercell 1 x 1 x 3) at the sections the table of
# supercell groups tries: t0 = 1/(N sqrt 2) and k/(24 N), k = 0..23, N = 3. The supercell atoms
# are built from the superspace operators (de Wolff), spglib names their group.
# Writes tests/data/ref/em50supersg_spglib.txt: "t0 <value> <number> <symbol>".
import math
import os
import sys

sys.argv = [sys.argv[0]]
here = os.path.dirname(os.path.abspath(__file__))
source = open(os.path.join(here, "molecules_supercell.py")).read()
# The group, the atoms and the supercell builder of the other script, without its output.
source = source[:source.index("out = []")]
env = {}
exec(compile(source, "molecules_supercell.py", "exec"), env)
spglib, np, supercell = env["spglib"], env["np"], env["supercell"]

N = 3
lattice = np.diag([5.0, 6.0, 7.0 * 3])
sections = [1.0 / (N * math.sqrt(2.0))] + [k / (24.0 * N) for k in range(24)]
out = []
for t0 in sections:
    pts = supercell(t0)
    ds = spglib.get_symmetry_dataset((lattice, [p[1] for p in pts], [env["atoms"][p[0]][1] for p in pts]),
                                     symprec=1e-4)
    number = ds.number if hasattr(ds, "number") else ds["number"]
    symbol = ds.international if hasattr(ds, "international") else ds["international"]
    out.append("t0 %.8f %d %s" % (t0, number, symbol))
open("tests/data/ref/em50supersg_spglib.txt", "w").write("\n".join(out) + "\n")
