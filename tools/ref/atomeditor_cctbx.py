#!/usr/bin/python3
"""Reference values of the atom editor's tests: beta of an isotropic U in a triclinic cell,
the default harmonic U of B = 2.5 in a cubic cell, and the site-symmetry constraints of an atom
near the mirror of P21/m."""
from cctbx import adptbx, crystal, sgtbx, uctbx
import math

cell = uctbx.unit_cell((7.1, 8.3, 9.6, 81.0, 97.5, 103.2))
u = 0.023
print("triclinic beta of Uiso %.3f:" % u, " ".join("%.9f" % b for b in adptbx.u_iso_as_beta(cell, u)))
print("cubic 10 A U of B 2.5: %.6f" % (2.5 / (8 * math.pi ** 2)))
sym = crystal.symmetry(unit_cell=(6.0, 7.0, 8.0, 90, 101.0, 90), space_group_symbol="P 1 21/m 1")
ss = sym.special_position_settings(min_distance_sym_equiv=0.5).site_symmetry((0.1, 0.26, 0.3))
print("P21/m site:", ss.exact_site(), "point group", ss.point_group_type())
c = ss.adp_constraints()
print("independent ADP (of U11 U22 U33 U12 U13 U23):", c.independent_indices)
