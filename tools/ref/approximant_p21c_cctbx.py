#!/usr/bin/python3
"""Sites of O1 (0.1234, 0.2345, 0.3456) in P 1 21/c 1 expanded to P1 by cctbx, each moved
into [0, 1) (tests/data/approximant/p21c.m50, p21c.m40).

Run: /usr/bin/python3 tools/ref/approximant_p21c_cctbx.py > tests/data/approximant/p21c_cctbx.txt
"""
from cctbx import crystal, xray
from cctbx.array_family import flex

sym = crystal.symmetry(unit_cell=(7.1, 9.3, 11.2, 90, 104.5, 90), space_group_symbol="P 1 21/c 1")
xs = xray.structure(crystal_symmetry=sym, scatterers=flex.xray_scatterer([xray.scatterer("O1", site=(0.1234, 0.2345, 0.3456))]))
for sc in xs.expand_to_p1(sites_mod_positive=True).scatterers():
    print(" ".join(f"{v:.6f}" for v in sc.site))
