#!/usr/bin/python3
"""Writes the bond-valence table source/data/bvparm.cif.

Source: the accumulated table of bond-valence parameters compiled by I. D. Brown (McMaster
University), published by the IUCr as bvparm2011.cif (version 2011-06-01), in
../shared/data/bond-valence/ beside the tree. Its records give per pair of ions with their
oxidation states (9 = any) R0 and B, s = exp((R0 - R)/B), the most reliable first.

The table is copied unchanged with its copyright notice, as its conditions ask, but for two
additions, both noted in its _audit_update_record as the conditions require: the program's
version line before the table (the data files' stamp) and the note itself.

Run:  /usr/bin/python3 tools/make_bvparm.py > source/data/bvparm.cif
"""
import os
import sys

STAMP = "### Version : 08/11/2007 ###"
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "..", "shared", "data", "bond-valence", "bvparm2011.cif")
NOTE = (" Vorn2000 data file: a first line '### Version : ... ###' (the program's version\n"
        " stamp of its data files) and this note added by tools/make_bvparm.py;\n"
        " no parameter, reference or other line changed.\n")


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else SOURCE
    with open(path, encoding="latin-1", newline="") as f:
        text = f.read()
    lines = text.splitlines(keepends=True)
    # The update record is a text field: the note goes before its closing ";".
    start = next(i for i, l in enumerate(lines) if l.startswith("_audit_update_record"))
    close = next(i for i in range(start + 2, len(lines)) if lines[i].startswith(";"))
    eol = "\r\n" if lines[close].endswith("\r\n") else "\n"
    out = [STAMP + " bond-valence parameters: IUCr bvparm2011.cif" + eol]
    out += lines[:close] + [NOTE.replace("\n", eol)] + lines[close:]
    sys.stdout.buffer.write("".join(out).encode("latin-1"))


if __name__ == "__main__":
    main()
