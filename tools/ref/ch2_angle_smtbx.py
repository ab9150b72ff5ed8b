#!/usr/bin/python3
"""The H-C-H angle smtbx gives a secondary CH2 (AFIX 23) for a range of X-C-Y angles.

A three-atom X-CH2-Y fragment in a cubic P1 cell of 10 A is read through iotbx's SHELX parser,
whose AFIX 23 becomes smtbx's secondary_xh2_sites with the H-C-H angle following X-C-Y; the
hydrogens are placed by the reparametrisation and the angles measured. The bond lengths do not
change the result (checked with 1.42, 1.5 and 2.0 A).

Run: /usr/bin/python3 ch2_angle_smtbx.py
"""
import io
import math

import iotbx.shelx
import smtbx.utils
from scitbx import matrix
from smtbx.refinement import constraints

RES = """TITL ch2
CELL 0.71073 10 10 10 90 90 90
ZERR 1 0 0 0 0 0 0
LATT -1
SFAC C H O
UNIT 2 2 1
FVAR 1.0
C1 1 %f %f %f 11.0 0.03
O1 3 %f %f %f 11.0 0.03
C7 1 %f %f %f 11.0 0.03
AFIX 23
H7A 2 0.5 0.5 0.6 11.0 -1.2
H7B 2 0.5 0.5 0.4 11.0 -1.2
AFIX 0
HKLF 4
END
"""


def placed(xcy):
    t = math.radians(xcy)
    c7 = (0.5, 0.5, 0.5)
    c1 = (0.65, 0.5, 0.5)
    o1 = (0.5 + 0.142 * math.cos(t), 0.5 + 0.142 * math.sin(t), 0.5)
    b = iotbx.shelx.parse_smtbx_refinement_model(file=io.StringIO(RES % (c1 + o1 + c7)))
    xs = b.structure
    rep = constraints.reparametrisation(structure=xs, constraints=b.constraints,
                                        connectivity_table=smtbx.utils.connectivity_table(xs),
                                        temperature=20)
    rep.linearise()
    rep.store()
    uc = xs.unit_cell()
    s = {sc.label: matrix.col(uc.orthogonalize(sc.site)) for sc in xs.scatterers()}
    h1, h2 = s["H7A"] - s["C7"], s["H7B"] - s["C7"]
    x, y = s["C1"] - s["C7"], s["O1"] - s["C7"]
    return x.angle(y, deg=True), h1.angle(h2, deg=True), h1.angle(x, deg=True), h1.angle(y, deg=True)


def main():
    print("# X-C-Y  H-C-H  H1-C-X  H1-C-Y (degrees)")
    for xcy in (90.0, 100.0, 109.4712, 112.09, 120.0, 130.0, 140.0):
        print("%8.4f %8.4f %8.4f %8.4f" % placed(xcy))


if __name__ == "__main__":
    main()
