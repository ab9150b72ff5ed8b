#!/usr/bin/python3
# Reference beta of the anisotropic atoms of tests/data/m40/triclinic.m40 (U on file) in the
# cell of tests/data/m50/example.m50. Writes tests/data/ref/m40_beta.txt: one line of six
# beta values (11 22 33 12 13 23) per atom.
from cctbx import adptbx, uctbx

cell = uctbx.unit_cell((5.1, 6.2, 7.3, 81, 95, 102))
atoms = {
    "O1": (0.011, 0.013, 0.015, 0.002, -0.003, 0.004),
    "O2": (0.02, 0.021, 0.022, 0.001, 0.002, 0.003),
}
with open("tests/data/ref/m40_beta.txt", "w") as out:
    for name, u in atoms.items():
        beta = adptbx.u_star_as_beta(adptbx.u_cif_as_u_star(cell, u))
        out.write(name + " " + " ".join("%.10e" % b for b in beta) + "\n")
