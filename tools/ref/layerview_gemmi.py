#!/usr/bin/python3
"""Reciprocal cells of the layer-viewer test structures (tests/diffractometer/layerview_scratch.h):
a*, b*, c* (1/A) and alpha*, beta*, gamma* (deg) from gemmi, as the tests use them."""
import gemmi

for cell in ((6, 7, 8, 80, 95, 105), (5, 6.25, 8, 90, 90, 90)):
    r = gemmi.UnitCell(*cell).reciprocal()
    print(cell, "%.9f %.9f %.9f %.7f %.7f %.7f" % (r.a, r.b, r.c, r.alpha, r.beta, r.gamma))
