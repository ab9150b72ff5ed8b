#!/usr/bin/python3
"""Columns of tests/data/cif/reading.cif as gemmi reads them, into reading.ref: one line per
loop column asked, the values (quotes removed, '?' and text fields as gemmi gives them)
separated by '|'. Run from the repository root with /usr/bin/python3."""
import gemmi

block = gemmi.cif.read("tests/data/cif/reading.cif").sole_block()
with open("tests/data/cif/reading.ref", "w") as out:
    for tag in ("_site_label", "_site_note", "_site_x", "_after_empty_a", "_after_empty_b"):
        col = block.find_values(tag)
        out.write(tag + " " + "|".join("?" if gemmi.cif.is_null(v) else gemmi.cif.as_string(v).replace("\n", " ").strip() for v in col) + "\n")
    for tag in ("_cell_length_a", "_single_quoted", "_double_quoted", "_unknown_value"):
        out.write(tag + " " + gemmi.cif.as_string(block.find_value(tag)) + "\n")
