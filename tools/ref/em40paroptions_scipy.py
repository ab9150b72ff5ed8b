#!/usr/bin/python3
"""Reference of the angle-convention switch of the parameter options on the molecule fixture.

The positions pos#1 and pos#2 of tests/data/m40/molecule.m40 are given the Eulerian angles
below; their rotations R = Rz(phi) Rx(chi) Rz(psi) expressed as axial angles
(R = Rz(phi) Ry(chi) Rx(psi)) by scipy's intrinsic z-y-x decomposition, in degrees.
Writes tests/data/editm40/paroptions_scipy.txt: "position  eulerian phi chi psi  axial phi chi psi".

Run:  /usr/bin/python3 tools/ref/em40paroptions_scipy.py
"""
import os

from scipy.spatial.transform import Rotation

EULERIAN = {1: (30.0, 50.0, 70.0), 2: (-40.0, 120.0, 15.0)}

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "..", "..", "tests", "data", "editm40", "paroptions_scipy.txt")
with open(out, "w") as f:
    f.write("# position; Eulerian z-x-z angles; the same rotation as z-y-x angles (degrees); scipy Rotation\n")
    for p, e in EULERIAN.items():
        a = Rotation.from_euler("ZXZ", e, degrees=True).as_euler("ZYX", degrees=True)
        f.write("%d  %.5f %.5f %.5f  %.5f %.5f %.5f\n" % ((p,) + tuple(e) + tuple(a)))
