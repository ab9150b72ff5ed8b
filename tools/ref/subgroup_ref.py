#!/usr/bin/python3
# Reference names of the subgroups that the subgroup tests derive: for each operator set the
# gemmi space group found by find_spacegroup_by_ops, trying origin shifts in steps of 1/4.
# Output: tests/data/main/subgroup_ref.txt, one line "operators | gemmi name".
import itertools
import gemmi

CASES = [
    # P 1 21/c 1 without the inversion: the screw axis at z = 1/4
    ["x,y,z", "-x,y+1/2,-z+1/2"],
    # C 1 2/m 1 without the centring: the inversion is implied
    ["x,y,z", "-x,y,-z", "-x,-y,-z", "x,-y,z"],
]

def name(ops):
    group = gemmi.GroupOps([gemmi.Op(o) for o in ops])
    for s in itertools.product(range(4), repeat=3):
        shift = gemmi.Op("x+%d/4,y+%d/4,z+%d/4" % s)
        shifted = gemmi.GroupOps([shift.inverse() * op * shift for op in group])
        sg = gemmi.find_spacegroup_by_ops(shifted)
        if sg is not None:
            return sg.xhm()
    return "none"

with open("tests/data/main/subgroup_ref.txt", "w") as out:
    for ops in CASES:
        out.write("%s | %s\n" % ("; ".join(ops), name(ops)))
