#!/usr/bin/python3
"""Makes source/data/cif_alias.dat, the other names of the items of the CIF item list
source/data/cif.dat: for every item the definition of the core or modulated-structure
dictionary that holds its name (as the definition's id or one of its aliases) gives the
definition's id (the dotted DDLm form) and its other aliases (_alias.definition_id). Each
line is "i j name" as in cif.dat: the import reads a data name of the line as the name at
item (i, j). The four old names that the import always knew come first; a name that is
itself a name of the list, or that two items would claim, is left out. Two definitions
are other forms of a listed item and lend it their names: the full Hermann-Mauguin symbol
(read where the list has the short one) and the old cell setting (the crystal system).

Run from the repository root: python3 tools/make_cifalias.py [dictionary folder]
(default ../shared/data/cif-dictionaries)."""
import os
import shlex
import sys

top = sys.argv[1] if len(sys.argv) > 1 else "../shared/data/cif-dictionaries"

OLD = [(5, 18, "_symmetry_equiv_pos_id"), (6, 21, "_symmetry_ssg_equiv_pos_seq_id"),
       (60, 1, "_atom_site_displace_fourier_modulus"), (61, 1, "_atom_site_displace_fourier_phase")]


def words(line):
    try:
        return shlex.split(line, posix=True)
    except ValueError:
        return line.split()


def definitions(path):
    """The names of every save frame: its _definition.id and its aliases."""
    frames, names, lines = [], None, open(path, encoding="utf-8").read().splitlines()
    k = 0
    while k < len(lines):
        w = words(lines[k])
        k += 1
        if not w:
            continue
        if w[0].startswith("save_"):
            if names:
                frames.append(names)
            names = [] if len(w[0]) > 5 else None
            continue
        if names is None:
            continue
        if w[0] == "_definition.id" and len(w) > 1:
            names.insert(0, w[1])
        elif w[0] == "_alias.definition_id" and len(w) > 1:
            names.append(w[1])
        elif w[0].lower() == "loop_":
            header = []
            while k < len(lines) and lines[k].strip().startswith("_"):
                header.append(lines[k].split()[0])
                k += 1
            if "_alias.definition_id" not in header:
                continue
            col = header.index("_alias.definition_id")
            while k < len(lines):
                raw = lines[k].strip()
                r = words(lines[k])
                # a row's name is quoted, a bare word beginning with "_" is the next item
                if not r or raw.startswith("_") or raw.lower().startswith(("loop_", "save_", ";")):
                    break
                if len(r) > col:
                    names.append(r[col])
                k += 1
    if names:
        frames.append(names)
    return [[n for n in f if n.startswith("_")] for f in frames]


items = {}
for line in open("source/data/cif.dat", encoding="utf-8"):
    w = line.split()
    if len(w) == 3 and not line.startswith("#"):
        items[w[2].lower()] = (int(w[0]), int(w[1]))

# definition id -> the listed name whose position its names take
KINDRED = {"_space_group.name_h-m_full": "_space_group_name_h-m_alt",
           "_symmetry.cell_setting": "_space_group_crystal_system"}

claims = {}
for dic in ("cif_core.dic", "cif_ms.dic"):
    for names in definitions(os.path.join(top, dic)):
        low = [n.lower() for n in names]
        owners = {items[n] for n in low if n in items}
        if not owners and low and low[0] in KINDRED:
            owners = {items[KINDRED[low[0]]]}
        if len(owners) != 1:
            continue
        pos = owners.pop()
        for n, l in zip(names, low):
            if l not in items:
                claims.setdefault(l, {}).setdefault(pos, n)

old = {n for _, _, n in OLD}
rows = [(i, j, n) for i, j, n in OLD]
for l in sorted(claims, key=lambda l: (sorted(claims[l])[0][1], sorted(claims[l])[0][0], l)):
    if l in old or len(claims[l]) != 1:
        continue
    (i, j), name = next(iter(claims[l].items()))
    rows.append((i, j, name))
rows[4:] = sorted(rows[4:], key=lambda r: (r[1], r[0], r[2].lower()))

with open("source/data/cif_alias.dat", "w") as out:
    out.write("### Version : 08/11/2007 ### other names of the CIF items, from cif_core.dic and cif_ms.dic\n")
    for i, j, n in rows:
        out.write("%5d%5d  %s\n" % (i, j, n))
print(len(rows), "names")
