#!/usr/bin/python3
"""Bond-valence sums of LaMnO3 (COD 1006141, the LaMnO3.cif of Debian's cif2hkl examples) by brute
force: every site of the cell, every lattice translation within +-3 cells, every cation-anion
pair closer than the cut-off, s = exp((R0 - R) / B) with the first record of the bond-valence
table for the pair of charged types (La3+ O2-, Mn3+ O2-, as the _atom_type loop gives them).
The sums of the Mn2+ record (the table's first Mn-O record) are printed beside them.

Writes tests/data/ref/bvs_lamno3.txt.
Run: /usr/bin/python3 bvs_lamno3.py [bvparm.cif]"""
import json
import math
import os
import sys

import numpy as np
from cctbx import crystal, sgtbx, uctbx

HERE = os.path.dirname(os.path.abspath(__file__))
CIF = os.path.normpath(os.path.join(HERE, "..", "..", "tests", "data", "dist", "bvbatch", "LaMnO3.cif"))
CANDIDATES = [os.path.join(HERE, "..", "..", "source", "data", "bvparm.cif")]
CUTOFFS = (3.0, 3.3, 3.6)


def bvparm_records(path):
    """Rows of the _valence_param loop: (atom1, val1, atom2, val2, R0, B, ref, line number)."""
    rows, inloop, seen = [], False, []
    for n, line in enumerate(open(path, encoding="latin-1"), 1):
        s = line.strip()
        if s == "loop_":
            inloop, seen = False, []
            continue
        if s.startswith("_valence_param_"):
            seen.append(s)
            inloop = len(seen) == 8
            continue
        if inloop and s and not s.startswith("#"):
            w = s.split()
            if len(w) >= 7 and w[1].lstrip("-").isdigit() and w[3].lstrip("-").isdigit():
                try:
                    float(w[4]), float(w[5])
                except ValueError:
                    continue  # a damaged record of the table is skipped
                rows.append((w[0], int(w[1]), w[2], int(w[3]), float(w[4]), float(w[5]), w[6], n))
    return rows


def first_record(rows, a1, v1, a2, v2):
    for r in rows:
        if r[0] == a1 and r[1] == v1 and r[2] == a2 and r[3] == v2:
            return r
    raise KeyError((a1, v1, a2, v2))


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else next(p for p in CANDIDATES if os.path.exists(p))
    rows = bvparm_records(path)
    # The structure as the CIF gives it (values without their s.u.).
    cell = (5.5367, 5.7473, 7.6929, 90.0, 90.0, 90.0)
    sites = [("La1", "La", 3, (-0.0078, 0.0490, 0.25)),
             ("Mn1", "Mn", 3, (0.5, 0.0, 0.0)),
             ("O1", "O", -2, (0.0745, 0.4874, 0.25)),
             ("O2", "O", -2, (0.7256, 0.3066, 0.0384))]
    ops = ["x,y,z", "1/2-x,1/2+y,1/2-z", "-x,-y,1/2+z", "1/2+x,1/2-y,-z",
           "-x,-y,-z", "1/2+x,1/2-y,1/2+z", "x,y,1/2-z", "1/2-x,1/2+y,z"]
    uc = uctbx.unit_cell(cell)
    orth = np.array(uc.orthogonalization_matrix()).reshape(3, 3)
    # Every atom of the cell, duplicates (special positions) dropped.
    cellatoms = []
    for name, el, val, x in sites:
        seen = []
        for o in ops:
            y = np.array(sgtbx.rt_mx(o) * x) % 1.0
            if not any(np.allclose(((y - z + 0.5) % 1.0) - 0.5, 0, atol=1e-6) for z in seen):
                seen.append(y)
        cellatoms += [(name, el, val, y) for y in seen]
    params = {
        "Mn3+": first_record(rows, "Mn", 3, "O", -2),
        "La3+": first_record(rows, "La", 3, "O", -2),
        "Mn2+": first_record(rows, "Mn", 2, "O", -2),
    }
    out = {"cif": CIF, "bvparm": os.path.abspath(path), "cell": cell,
           "records": {k: {"line": r[7], "R0": r[4], "B": r[5], "ref": r[6],
                           "text": "%s %d %s %d %.3f %.2f %s" % r[:7]} for k, r in params.items()},
           "sums": {}}
    trans = [np.array((i, j, k)) for i in range(-3, 4) for j in range(-3, 4) for k in range(-3, 4)]
    text = ["# bond-valence sums of %s" % os.path.relpath(CIF, os.path.join(HERE, "..", "..")),
            "# table %s; records used (line: atom1 val1 atom2 val2 R0 B ref):" % os.path.basename(path)]
    for k, r in params.items():
        text.append("#   %s  line %d: %s %d %s %d %.3f %.2f %s" % ((k, r[7]) + r[:7]))
    for cut in CUTOFFS:
        sums = {}
        for name, el, val, x in sites:
            x = np.array(x)
            bonds = []
            for n2, el2, val2, y in cellatoms:
                if val * val2 >= 0:
                    continue
                for t in trans:
                    d = float(np.linalg.norm(orth @ (y + t - x)))
                    if 1e-6 < d < cut:
                        bonds.append((n2, d))
            def total(mn):
                s = 0.0
                for n2, d in bonds:
                    cat = name if val > 0 else n2
                    key = "La3+" if cat.startswith("La") else mn
                    s += math.exp((params[key][4] - d) / params[key][5])
                return s
            sums[name] = {"n_bonds": len(bonds), "bvs": round(total("Mn3+"), 5),
                          "bvs_with_Mn2+_record": round(total("Mn2+"), 5),
                          "distances": sorted(round(d, 4) for _, d in bonds)}
        out["sums"]["%.1f" % cut] = sums
        text.append("cutoff %.1f A" % cut)
        for name in sums:
            s = sums[name]
            text.append("  %-4s bonds %2d  BVS %.4f   (Mn2+ record: %.4f)" %
                        (name, s["n_bonds"], s["bvs"], s["bvs_with_Mn2+_record"]))
    # The batch tool's definition: every neighbour within 4.3 A (the 50 nearest) whose pair of
    # charged types has a record of the table, like charges as well (O2- O2-: the peroxide record).
    def anyrecord(a1, v1, a2, v2):
        for r in rows:
            if (r[0], r[2]) == (a1, a2) and r[1] in (v1, 9) and r[3] in (v2, 9):
                return r
            if (r[0], r[2]) == (a2, a1) and r[1] in (v2, 9) and r[3] in (v1, 9):
                return r
        return None
    text.append("all pairs with a record, 50 nearest within 4.3 A (the batch tool's sum)")
    for name, el, val, x in sites:
        x = np.array(x)
        near = []
        for n2, el2, val2, y in cellatoms:
            for t in trans:
                d = float(np.linalg.norm(orth @ (y + t - x)))
                if 1e-6 < d < 4.3:
                    near.append((d, el2, val2))
        near.sort()
        total = like = 0.0
        for d, el2, val2 in near[:50]:
            r = anyrecord(el, val, el2, val2)
            if r is not None:
                sv = math.exp((r[4] - d) / r[5])
                total += sv
                like += sv if val * val2 > 0 else 0.0
        text.append("  %-4s BVS %.4f   (like-charge pairs %.4f)" % (name, total, like))
    with open(os.path.join(HERE, "..", "..", "tests", "data", "ref", "bvs_lamno3.txt"), "w") as f:
        f.write("\n".join(text) + "\n")
    print("\n".join(text))


if __name__ == "__main__":
    main()
