"""Reference of the commensurate Dist test (tests/dist/distcommensurate_test.cpp): the
isotropic equivalent of Fe1's U in the com31 fixture, cctbx's u_star_as_u_iso.
Run: /usr/bin/python3 tools/ref/dist_commensurate_cctbx.py
"""
from cctbx import adptbx, uctbx

uc = uctbx.unit_cell((6.8, 7.9, 8.6, 90, 95, 90))
u_cif = (0.020, 0.015, 0.030, 0.002, 0.015, -0.003)
print("%.6f" % adptbx.u_star_as_u_iso(uc, adptbx.u_cif_as_u_star(uc, u_cif)))
