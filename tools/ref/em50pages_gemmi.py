#!/usr/bin/python3
# References of the basic-data editor's pages and dialogs from gemmi: the group of three typed
# operators, the operators of P 1 1 2/m, the centring vectors of an F lattice, and the volumes
# of ten random triclinic cells. Writes tests/data/ref/em50pages_gemmi.txt.
import random
import gemmi

out = []
ops = gemmi.GroupOps([gemmi.Op(t) for t in ["x,y,z", "-x,-y,-z", "-x,y+1/2,-z"]])
ops.add_missing_elements()
out.append("group " + gemmi.find_spacegroup_by_ops(ops).short_name())
for op in gemmi.find_spacegroup_by_name("P 1 1 2/m").operations():
    out.append("p112m " + op.triplet().replace(",", " "))
for c in gemmi.find_spacegroup_by_name("F m m m").operations().cen_ops:
    out.append("fcentr " + " ".join("%.6f" % (x / 24.0) for x in c))
random.seed(7)
n = 0
while n < 10:
    a, b, c = [round(random.uniform(3, 20), 4) for _ in range(3)]
    al, be, ga = [round(random.uniform(60, 120), 3) for _ in range(3)]
    cell = gemmi.UnitCell(a, b, c, al, be, ga)
    if not cell.volume > 0:
        continue
    out.append("cell %.4f %.4f %.4f %.3f %.3f %.3f %.8f" % (a, b, c, al, be, ga, cell.volume))
    n += 1
open("tests/data/ref/em50pages_gemmi.txt", "w").write("\n".join(out) + "\n")
