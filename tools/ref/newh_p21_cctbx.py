#!/usr/bin/python3
"""Ueq of the anisotropic carbon C3 of tests/data/editm40/newh_p21 (cell 7.1 8.3 9.2 90 104 90,
U11 U22 U33 U12 U13 U23 = 0.025 0.031 0.028 -0.003 0.006 0.002), by cctbx's adptbx.
Writes tests/data/editm40/newh_p21_cctbx.txt: "ueq C3" and the value.

Run:  /usr/bin/python3 tools/ref/newh_p21_cctbx.py
"""
import os

from cctbx import adptbx, uctbx

uc = uctbx.unit_cell((7.1, 8.3, 9.2, 90, 104, 90))
u_cif = (0.025, 0.031, 0.028, -0.003, 0.006, 0.002)
ueq = adptbx.u_star_as_u_iso(uc, adptbx.u_cif_as_u_star(uc, u_cif))
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "..", "..", "tests", "data", "editm40", "newh_p21_cctbx.txt"), "w") as f:
    f.write("ueq C3 %.9f\n" % ueq)
