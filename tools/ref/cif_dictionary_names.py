#!/usr/bin/python3
"""DDL1 data names of the CIF dictionaries (core, modulated structures, powder): each
definition's name with its '.' turned into '_' and every alias. Writes them, one a line in
lower case, to tests/data/cif/dictionary_names.txt; the item-list test checks cif.dat
against that file. Run from the repository root; the dictionaries are in ../shared/data.
The dictionaries are DDLm (CIF2), so their save frames are read line by line here."""
import os
import sys


top = sys.argv[1] if len(sys.argv) > 1 else "../shared/data/cif-dictionaries"
names = set()
for dic in ("cif_core.dic", "cif_ms.dic", "cif_pow.dic"):
    # 0 outside an alias loop, 1 in its header, 2 in its rows (the first column is the name)
    aliases = 0
    for line in open(os.path.join(top, dic), encoding="utf-8"):
        words = line.split()
        if not words:
            continue
        if words[0] == "_definition.id" and len(words) > 1:
            d = words[1].strip("'\"")
            if d.startswith("_") and "." in d:
                names.add(d.replace(".", "_", 1).lower())
        if words[0] == "_alias.definition_id":
            if len(words) > 1:
                names.add(words[1].strip("'\"").lower())
            else:
                aliases = 1
            continue
        if aliases == 1 and words[0].startswith("_alias."):
            continue
        if aliases >= 1:
            w = words[0].strip("'\"")
            if w.startswith("_") and not words[0].startswith("_"):
                names.add(w.lower())
                aliases = 2
            else:
                aliases = 0
os.makedirs("tests/data/cif", exist_ok=True)
with open("tests/data/cif/dictionary_names.txt", "w") as out:
    for n in sorted(names):
        out.write(n + "\n")
print(len(names), "names")
