#!/usr/bin/python3
"""Checks with gemmi that the CIF values of the writer's quoting test read back as the texts
they stand for (tests/exchange/makefinalcif_test.cpp, ValuesReadBackAsThemselves)."""
import gemmi

cases = [("O1", "O1"), ("C1'", "C1'"), ("?", "'?'"), (".", "'.'"), ("_a", "'_a'"), ("#1", "'#1'"),
         ("O 1", "'O 1'"), ("a' b", '"a\' b"'), ("[x]", "'[x]'"), ("a b'", '"a b\'"'),
         ("a' \" b", "\n;a' \" b\n;")]
for text, value in cases:
    got = gemmi.cif.as_string(gemmi.cif.read_string("data_t\n_x " + value + "\n").sole_block().find_value("_x"))
    assert got == text, (text, value, got)
print("all read back")
