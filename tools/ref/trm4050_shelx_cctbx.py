#!/usr/bin/python3
"""The SHELX export of the thirty random structures (tests/data/export/shelx/rNN.ins, the files
Export.ShelxOfThirtyStructuresAndBack compares with) read by cctbx (xray.structure.from_shelx)
against what cctbx read from the structures' own files (tests/data/shelx/reference.txt, made
by tools/ref/shelx_fixtures.py) and the original files themselves: cell, space group, the scale
(the first FVAR number, which the import reads back as it stands), and for
every atom its site, U and its occupancy as cctbx reads it from the original (1e-5).  Riding hydrogens have no U of their own in the
originals and are compared by site only.
Writes tests/data/export/shelx/cctbx_check.txt: one line per structure, "ok" or the faults.
Run: /usr/bin/python3 tools/ref/trm4050_shelx_cctbx.py"""
import math
import os

from cctbx import adptbx, xray

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
orig = os.path.join(top, "tests", "data", "shelx")
exp = os.path.join(top, "tests", "data", "export", "shelx")


def structure(path):
    # The residual peak Q1 of the originals is an atom line; cctbx reads it only leniently.
    return xray.structure.from_shelx(file=open(path), strictly_shelxl=False)


def fvar(path):
    return float(next(l for l in open(path) if l.upper().startswith("FVAR")).split()[1])


def reference():
    out, cur = {}, None
    for line in open(os.path.join(orig, "reference.txt")):
        w = line.split()
        if w[0] == "structure":
            cur = out.setdefault(w[1], [])
        elif w[0] == "atom":
            cur.append(w[1:])
    return out


def main():
    ref = reference()
    lines = []
    for n in range(1, 31):
        name = "r%02d" % n
        a, b = structure(os.path.join(orig, name + ".ins")), structure(os.path.join(exp, name + ".ins"))
        faults = []
        if not a.unit_cell().is_similar_to(b.unit_cell(), 1e-6, 1e-4):
            faults.append("cell")
        if a.space_group() != b.space_group():
            faults.append("group")
        if abs(fvar(os.path.join(orig, name + ".ins")) - fvar(os.path.join(exp, name + ".ins"))) > 1e-6:
            faults.append("scale")
        got = {s.label: s for s in b.scatterers()}
        ia = {s.label: s for s in a.scatterers()}
        uc = b.unit_cell()
        for w in ref[name]:
            label, site = w[0], [float(v) for v in w[1:4]]
            if label == "Q1":
                continue  # a residual peak: cctbx reads none
            s = got.get(label[:4])
            if s is None:
                faults.append(label + ":missing")
                continue
            if max(abs((s.site[k] - site[k] + 0.5) % 1.0 - 0.5) for k in range(3)) > 1e-5:
                faults.append(label + ":site")
            # SHELX occupancies carry the site symmetry: as cctbx reads the original's
            if abs(s.occupancy - ia[label].occupancy) > 1e-5:
                faults.append(label + ":occupancy")
            if w[5] == "aniso":
                want = adptbx.beta_as_u_cif(uc, [float(v) for v in w[6:12]])
                have = adptbx.u_star_as_u_cif(uc, s.u_star) if s.flags.use_u_aniso() else None
                if have is None or max(abs(x - y) for x, y in zip(want, have)) > 1e-5:
                    faults.append(label + ":U")
            elif abs(s.u_iso - adptbx.b_as_u(float(w[6]))) > 1e-5:
                faults.append(label + ":U")
        for label, s in ia.items():
            if s.scattering_type == "H" and label in got:
                if max(abs((got[label].site[k] - s.site[k] + 0.5) % 1.0 - 0.5) for k in range(3)) > 1e-5:
                    faults.append(label + ":site")
        lines.append("%s %s %d" % (name, " ".join(faults) if faults else "ok", len(got)))
    with open(os.path.join(exp, "cctbx_check.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
