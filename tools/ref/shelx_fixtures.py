#!/usr/bin/python3
"""Random structures written as SHELX instruction files, with the reference values that
cctbx reads from them (xray.structure.from_shelx): positions, B, beta, operators and
centring. Writes tests/data/shelx/rNN.ins and tests/data/shelx/reference.txt.
Run: /usr/bin/python3 tools/ref/shelx_fixtures.py (from the source tree)."""
import math
import os
import random

from cctbx import adptbx, sgtbx, xray
from cctbx.development import random_structure

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "shelx")
GROUPS = ["P1", "P-1", "P21/c", "P212121", "C2/c", "Cc", "Pbca", "I41/a", "I-42d", "R-3",
          "R3c", "Fddd", "F-43m", "P43212", "Pnma", "C2221", "I4/mmm", "P63/m", "Fm-3m", "P-3m1",
          "Ima2", "P4/nmm", "Pca21", "Aba2", "P21", "C2/m", "P-421c", "R32", "Ia-3", "P6122"]
LATT = {"P": 1, "I": 2, "R": 3, "F": 4, "A": 5, "B": 6, "C": 7}
ELEMENTS = ["C", "N", "O", "S", "Fe", "Cl"]


def fmt(v):
    return "%.6f" % v


def main():
    random.seed(7)
    os.makedirs(OUT, exist_ok=True)
    ref = []
    for n, symbol in enumerate(GROUPS, 1):
        sgi = sgtbx.space_group_info(symbol)
        if sgi.group().conventional_centring_type_symbol() == "R":
            sgi = sgtbx.space_group_info(symbol + ":H")
        elements = random.sample(ELEMENTS, 3)
        xs = random_structure.xray_structure(
            sgi, elements=[e for e in elements for _ in range(2)], volume_per_atom=30,
            min_distance=1.4, use_u_iso=True, use_u_aniso=True, random_u_iso=True,
            u_iso=0.02, random_u_iso_scale=0.02, random_occupancy=False)
        sites = list(xs.scatterers())
        for k, sc in enumerate(sites):
            if k % 3 == 1:
                sc.convert_to_isotropic(xs.unit_cell())
        g = xs.space_group()
        centric = g.is_centric()
        ucell = xs.unit_cell()
        lines = ["TITL random %s" % symbol,
                 "CELL 0.71073 " + " ".join("%.4f" % p for p in ucell.parameters()),
                 "ZERR 4 0.001 0.001 0.001 0 0 0"]
        ltype = LATT[g.conventional_centring_type_symbol()]
        lines.append("LATT %d" % (ltype if centric else -ltype))
        # The operators without centring and inversion; the identity is left out.
        for i in range(1, g.n_smx()):
            lines.append("SYMM " + g(0, 0, i).as_xyz().upper())
        sfac = [e for e in elements if any(t.scattering_type == e for t in sites)] + ["H"]
        lines.append("SFAC " + " ".join(sfac))
        lines.append("UNIT " + " ".join(str(4 * (i + 1)) for i in range(len(sfac))))
        lines.append("FVAR 1.0 0.6")
        lines.append("REM random structure")
        occupancies = []
        for k, sc in enumerate(sites):
            t = sfac.index(sc.scattering_type) + 1
            x, y, z = sc.site
            name = "%s%d" % (sc.scattering_type, k + 1)
            # SHELX occupancies carry the site symmetry; 21.0 ties one to free variable 2.
            occ = sc.multiplicity() / float(g.order_z())
            sof = "%.5f" % (10.0 + occ)
            if k % 3 == 0:
                sof, occ = "21.0", 0.6
            if sc.flags.use_u_aniso():
                u = adptbx.u_star_as_u_cif(ucell, sc.u_star)
                us = [u[0], u[1], u[2], u[5], u[4], u[3]]  # U11 U22 U33 U23 U13 U12
                lines.append("%-4s %d %s %s %s %s %s =" % (name, t, fmt(x), fmt(y), fmt(z), sof,
                                                            " ".join(fmt(v) for v in us[:3])))
                lines.append("    " + " ".join(fmt(v) for v in us[3:]))
            else:
                lines.append("%-4s %d %s %s %s %s %s" % (name, t, fmt(x), fmt(y), fmt(z), sof, fmt(sc.u_iso)))
            occupancies.append(occ)
            if k % 2 == 1:
                lines.append("AFIX 43")
                lines.append("H%dA %d %s %s %s 11.00000 -1.2" % (k + 1, len(sfac), fmt(x + 0.01), fmt(y), fmt(z)))
                lines.append("AFIX 0")
        lines.append("HKLF 4")
        lines.append("END")
        name = os.path.join(OUT, "r%02d.ins" % n)
        with open(name, "w") as f:
            f.write("\n".join(lines) + "\n")
        # The same file with a residual peak, which cctbx does not read and the import leaves out.
        back = xray.structure.from_shelx(file=open(name))
        lines.insert(-2, "Q1   1 0.1234 0.2345 0.3456 11.00000 0.05 1.11")
        with open(name, "w") as f:
            f.write("\n".join(lines) + "\n")
        ref.append("structure r%02d %s %d %d %d %d %d" % (n, symbol, g.n_smx(), 1 if centric else 2,
                                                          g.n_ltr(), g.order_z(), len(sfac)))
        for i in range(g.n_smx()):
            op = g(0, 0, i)
            ref.append("op " + " ".join("%g" % v for v in op.r().as_double()) + " " +
                       " ".join("%.6f" % (v % 1.0) for v in op.t().as_double()))
        k = 0
        for sc in back.scatterers():
            if sc.scattering_type == "H":
                continue
            line = "atom %s %.6f %.6f %.6f %.6f" % (sc.label, sc.site[0], sc.site[1], sc.site[2], occupancies[k])
            k += 1
            if sc.flags.use_u_aniso():
                line += " aniso " + " ".join("%.8e" % v for v in adptbx.u_star_as_beta(sc.u_star))
            else:
                line += " iso %.8e" % adptbx.u_as_b(sc.u_iso)
            ref.append(line)
        ref.append("end")
    with open(os.path.join(OUT, "reference.txt"), "w") as f:
        f.write("\n".join(ref) + "\n")


if __name__ == "__main__":
    main()
