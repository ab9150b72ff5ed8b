#!/usr/bin/python3
# Reference of the origin-shift tests: for each space group (gemmi's operators, centring
# included), shift vector p and atom x, the orbit of the moved atom, {g(x) + p} reduced into
# [0, 1), which the shifted operators applied to x + p must give again.
# Output: tests/data/main/originshift_ref.txt, per case one line
# "group | p | x | n" followed by n lines of orbit points.
import gemmi

CASES = [
    ("P -1", (0.25, 0.0, 0.0)),
    ("P 1 21/c 1", (0.1, 0.25, 0.3)),
    ("C 1 2/m 1", (0.25, 0.25, 0.0)),
    ("P b c a", (0.5, 0.125, 0.25)),
    ("P 4/n m m :1", (0.25, 0.25, 0.0)),
    ("F d -3 m :1", (0.875, 0.875, 0.875)),
]
X = (0.13, 0.27, 0.41)

def reduce(v):
    return tuple(round(c % 1.0, 6) % 1.0 for c in v)

with open("tests/data/main/originshift_ref.txt", "w") as out:
    for name, p in CASES:
        g = gemmi.SpaceGroup(name)
        ops = g.operations()
        orbit = set()
        for op in ops:
            y = op.apply_to_xyz(list(X))
            orbit.add(reduce([y[k] + p[k] for k in range(3)]))
        out.write("%s | %s | %s | %d\n" % (name, " ".join(map(str, p)), " ".join(map(str, X)), len(orbit)))
        for o in sorted(orbit):
            out.write("%.6f %.6f %.6f\n" % o)
        # The operators as the structure stores them: centring vectors apart, and for a group
        # with the inversion at the origin only the half without it.
        centro = ops.is_centrosymmetric() and any(
            o.rot == [[-24, 0, 0], [0, -24, 0], [0, 0, -24]] and o.tran == [0, 0, 0] for o in ops.sym_ops)
        stored = []
        for o in ops.sym_ops:
            if centro and gemmi.Op(o.triplet()).det_rot() < 0:
                continue
            stored.append(o.triplet())
        cen = [" ".join("%.6f" % (c / 24.0) for c in v) for v in ops.cen_ops if any(v)]
        out.write("ops %d %s\n" % (1 if centro else 2, "; ".join(stored)))
        out.write("centring %s\n" % ("; ".join(cen)))
