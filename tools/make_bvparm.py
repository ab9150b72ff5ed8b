#!/usr/bin/python3
"""Writes the bond-valence table source/data/bvparm.cif.

Source: python3-pymatgen's bvparam_1991.yaml, the element parameters r and c of
O'Keeffe & Brese, J. Am. Chem. Soc. 113 (1991) 3226, and its list ELECTRONEG of the anion-like
elements. One record per pair of distinct elements of which one is in ELECTRONEG, the less
electronegative element first (Pauling scale), valences 9 9 (any valence), R0 by the
combining rule of that paper (as pymatgen's calculate_bv_sum applies it):
    R0 = r1 + r2 - r1 r2 (sqrt(c1) - sqrt(c2))^2 / (c1 r1 + c2 r2)
and b = 0.37 A (Brown & Altermatt, Acta Cryst. B41 (1985) 244).

Run:  /usr/bin/python3 tools/make_bvparm.py > source/data/bvparm.cif
"""
import math
import os
import sys

import yaml
from pymatgen.analysis import bond_valence
from pymatgen.core import Element

STAMP = "### Version : 08/11/2007 ###"


def main():
    path = os.path.join(os.path.dirname(bond_valence.__file__), "bvparam_1991.yaml")
    with open(path) as f:
        params = yaml.safe_load(f)
    anions = {str(e) for e in bond_valence.ELECTRONEG}
    symbols = sorted(params, key=lambda s: Element(s).Z)

    def order(a, b):
        xa, xb = Element(a).X, Element(b).X
        return (a, b) if (xa, Element(a).Z) < (xb, Element(b).Z) else (b, a)

    pairs = set()
    for a in symbols:
        for b in symbols:
            if a != b and (a in anions or b in anions):
                pairs.add(order(a, b))
    out = [
        STAMP + " bond-valence parameters: pymatgen bvparam_1991",
        "data_bond_valence_parameters",
        "_audit_creation_method 'tools/make_bvparm.py from bvparam_1991.yaml'",
        "loop_",
        "_valence_ref_id",
        "_valence_ref_reference",
        "a 'O''Keeffe & Brese, J. Am. Chem. Soc. 113 (1991) 3226'",
        "loop_",
        "_valence_param_atom_1",
        "_valence_param_atom_1_valence",
        "_valence_param_atom_2",
        "_valence_param_atom_2_valence",
        "_valence_param_Ro",
        "_valence_param_B",
        "_valence_param_ref_id",
        "_valence_param_details",
    ]
    for a, b in sorted(pairs, key=lambda p: (Element(p[0]).Z, Element(p[1]).Z)):
        r1, c1 = params[a]["r"], params[a]["c"]
        r2, c2 = params[b]["r"], params[b]["c"]
        r0 = r1 + r2 - r1 * r2 * (math.sqrt(c1) - math.sqrt(c2)) ** 2 / (c1 * r1 + c2 * r2)
        out.append(f"{a:<3s}  9 {b:<3s}  9 {r0:7.3f} 0.370 a ?")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
