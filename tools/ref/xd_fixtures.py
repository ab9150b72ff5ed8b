#!/usr/bin/python3
"""XD files of a structure simulated with cctbx (P 1 21/c 1, three multipole atoms and a
dummy atom) and the values the import must give: positions, beta = u_star_as_beta, B of the
isotropic atom, populations divided by the occupancy, kappa sets, scale factors x 10, the
.cvf blocks and the data limits of the strong reflections (sin(th)/lambda from the cctbx
unit cell). Writes tests/data/xd/. Run: /usr/bin/python3 tools/ref/xd_fixtures.py"""
import math
import os
import random
import struct

from cctbx import adptbx, crystal, miller, sgtbx, xray
from cctbx.array_family import flex
from cctbx.development import random_structure

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "xd")
CELL = (7.1234, 8.2345, 9.3456, 90.0, 101.5, 90.0)


def f4(v):
    return "%.4f" % v


def cvf_table(kind):
    # Smooth tables of 40 points at s = 0.05 (i - 1): a core of 2 electrons, a valence of 3.
    out = []
    for i in range(40):
        s = 0.05 * i
        out.append(2.0 * math.exp(-0.3 * s * s) if kind == "core" else 3.0 * math.exp(-6.0 * s * s))
    return out


def main():
    random.seed(11)
    os.makedirs(OUT, exist_ok=True)
    sym = crystal.symmetry(unit_cell=CELL, space_group_symbol="P 1 21/c 1")
    xs = random_structure.xray_structure(
        sym.space_group_info(), unit_cell=sym.unit_cell(), elements=["C", "O", "N"],
        min_distance=1.3, use_u_aniso=True, u_iso=0.02, random_u_iso=True,
        random_u_iso_scale=0.02)
    uc = xs.unit_cell()
    scs = list(xs.scatterers())
    names = ["C1", "O1", "N1"]
    occ = [1.0, 0.5, 1.0]
    adp = [2, 2, 1]
    types = [1, 3, 2]  # scattering table C, N, O
    kset = [1, 2, 1]
    pg = [1, 4, 53]  # HM "1", HM "m", Schoenflies number 53
    sites = [sc.site for sc in scs]
    ucif = [adptbx.u_star_as_u_cif(uc, sc.u_star) for sc in scs]
    uiso = 0.0213
    # Populations as in the file, before the division by the occupancy: Pv, P00, P11+, P11-,
    # P10, quadrupoles, octupoles, hexadecapoles.
    pops = []
    pops.append([4.1] + [0.0] + [0.01 * (k + 1) for k in range(24)])
    pops.append([2.0, 0.0, 0.06, -0.04, 0.02] + [0.0] * 21)
    pops.append([5.2] + [0.0] * 25)
    kappa = [[1.0123, 0.9456, 1.0, 1.0, 1.0, 1.0], [0.9876, 1.1111, 1.0, 1.0, 1.0, 1.0]]
    scales = [0.1, 0.2]

    mas = ["! XD master file of the import tests", "XDNAME test", "",
           "TITL  urea like test", "CELL " + " ".join("%.4f" % p for p in CELL),
           "WAVE 0.71073", "\tLATT c p", "SYMM -x, 1/2+y, 1/2-z",
           "SCAT CORE SPHV DEFV   1S  2S  3S  4S  2P  3P  4P  3D  4D  4F   FP    FDP   NSCT",
           "C    CHFW CHFW CSZD   2  -2   0   0  -2   0   0   0   0   0  0.0033 0.0016 0.6648",
           "N    RDTB RDTB RDSD   2  -2   0   0  -3   0   0   0   0   0  0.0061 0.0033 0.936"]
    core, val = cvf_table("core"), cvf_table("valence")
    # The tables over records of 7 and of 9 values, a blank record among them.
    for table, per in ((core, 7), (val, 9)):
        for k in range(0, 40, per):
            mas.append(" ".join("%.5f" % v for v in table[k:k + per]))
            if k == 14:
                mas.append("")
    mas += ["4 2.0 4 2.1 4 2.2 4 2.3 4 2.4",
            "O    CHFW CHFW CSZD   2  -2   0   0  -4   0   0   0   0   0  0.0106 0.0060 0.5803",
            "END SCAT",
            "ATOM  ATOM0 AX1 ATOM1 ATOM2 AX2 R/L TP TBL KAP LMX SITESYM CHEMCON",
            "C1    O1   X  C1  N1   Y   R   2  1   1   4   NO",
            "O1    C1   Z  C1  N1   X   R   2  3   2   4   NO",
            "N1    C1   X  N1  O1   Y   R   1  2   1   4   NO",
            "DUM0  0.2500 0.3500 0.4500",
            "END ATOM",
            "KEY     XYZ --U2-- ----U3---- ------U4------- M- -D- --Q-- ---O--- ----H----",
            "C1      111 111111 0000000000 000000000000000 10 111 11111 1111111 111111111",
            "O1      111 111111 0000000000 000000000000000 10 110 00000 0000000 000000000",
            "N1      111 100000 0000000000 000000000000000 10 000 00100 0000000 000000000",
            "KAPPA   000000", "KAPPA   000000", "SCALE   11", "END KEY"]
    with open(os.path.join(OUT, "xd.mas"), "w") as f:
        f.write("\n".join(mas) + "\n")

    def atom_block(i):
        ints = [0] * 11
        ints[9] = pg[i]
        x = sites[i]
        lines = ["%-8s %s  %s" % (names[i], " ".join(str(v) for v in ints),
                                  " ".join("%.6f" % v for v in (x[0], x[1], x[2], occ[i])))]
        if adp[i] == 1:
            lines.append(" ".join("%.6f" % v for v in (uiso, 0, 0, 0, 0, 0)))
        else:
            u = ucif[i]
            lines.append(" ".join("%.6f" % v for v in (u[0], u[1], u[2], u[3], u[4], u[5])))
        p = pops[i]
        n = 26 if i == 0 else 5 if i == 1 else 1
        for k in range(0, n, 10):
            lines.append(" ".join("%.4f" % v for v in p[k:min(n, k + 10)]))
        return lines

    tail = ["  1  " + " ".join("%.4f" % v for v in kappa[0]),
            "  2  " + " ".join("%.4f" % v for v in kappa[1]),
            "  0  0", "  0.0000", " ".join("%.4f" % v for v in scales)]
    body = ["  0.0 0.0 0.0", "  1 0 0", "  DUM0 0.25 0.35 0.45"]
    for i in range(3):
        body += atom_block(i)
    # Version 1: a title, then the count record itself (kappa sets 12th, scales 14th).
    counts1 = [4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2]
    v1 = ["test parameters", "LIMITS nat 2000 ntx 31", " ".join(str(v) for v in counts1)] + body + tail
    # Version 2: the counts after USAGE (kappa sets 4th, scales 6th).
    counts2 = [4, 1, 0, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0]
    v2 = ["XDPARFILE VERSION 2", "  test parameters", "LIMITS nat 2000 ntx 31",
          "USAGE " + " ".join(str(v) for v in counts2)] + body + tail
    for name, lines in (("xd_v1.inp", v1), ("xd_v2.inp", v2)):
        with open(os.path.join(OUT, name), "w") as f:
            f.write("\n".join(lines) + "\n")

    # Reflections: F^2 of the structure (scaled) with sigma; a few weak ones and one at 3 sigma.
    ms = miller.build_set(crystal_symmetry=xs, anomalous_flag=False, d_min=1.2)
    f2 = xs.structure_factors(d_min=1.2).f_calc().intensities()
    data = list(zip(f2.indices(), f2.data()))
    random.shuffle(data)
    top = max(v for _, v in data)
    hkl = ["XDNAME F^2 NDAT 7"]
    strong = []
    for n, (h, v) in enumerate(data[:91]):
        fo = 500.0 * v / top + 0.5
        sig = 0.02 * fo + 0.1
        if n % 9 == 4:
            sig = fo  # weak
        if n == 7:
            fo, sig = 3.0, 1.0  # exactly 3 sigma: written, not counted
        hkl.append("%4d%4d%4d%3d %12.4f %10.4f %8.4f" % (h[0], h[1], h[2], 1 + n % 2, fo, sig, 0.1 + 0.01 * (n % 7)))
        if 100.0 * fo > 3 * 100.0 * sig:
            s = 0.5 * math.sqrt(uc.d_star_sq(h))
            strong.append((s, 100.0 * round(fo, 4)))
    with open(os.path.join(OUT, "xd.hkl"), "w") as f:
        f.write("\n".join(hkl) + "\n")

    def limits(values):
        values = sorted(values)
        n = len(values)
        out, total = [], 0.0
        for i in range(1, 8):
            total += 0.125 * n
            j = int(total)
            out.append(0.5 * (values[j - 1] + values[j]))
        return out

    sl = limits([s for s, _ in strong]) + [max(s for s, _ in strong) + 1e-6]
    fl = limits([i for _, i in strong]) + [max(i for _, i in strong) + 0.1]

    ref = ["# xd_fixtures.py: values the import of xd.mas with xd_v1.inp or xd_v2.inp must give"]
    for i in range(3):
        x = sites[i]
        if adp[i] == 1:
            b = [adptbx.u_as_b(uiso), 0, 0, 0, 0, 0]
        else:
            # From the U values as the file holds them (six decimals).
            u = tuple(float("%.6f" % v) for v in ucif[i])
            b = list(adptbx.u_star_as_beta(adptbx.u_cif_as_u_star(uc, u)))
        pv = pops[i][0] / occ[i]
        ref.append("atom %s %s %s" % (names[i], " ".join("%.6f" % v for v in x), " ".join("%.9g" % v for v in b)))
        # The model's order of the dipoles: P10, P11+, P11- (the file's P11+, P11-, P10).
        f = pops[i][1:]
        model = [f[0], f[3], f[1], f[2]] + f[4:]
        ref.append("pop %s %.6f %s" % (names[i], pv, " ".join("%.6f" % (v / occ[i]) for v in model)))
        ref.append("kappa %s %.4f %.4f" % (names[i], kappa[kset[i] - 1][0], kappa[kset[i] - 1][1]))
    ref.append("scale %s" % " ".join("%.4f" % (10 * s) for s in scales))
    ref.append("nstrong %d" % len(strong))
    ref.append("slimits %s" % " ".join("%.7f" % v for v in sl))
    ref.append("flimits %s" % " ".join("%.2f" % v for v in fl))
    with open(os.path.join(OUT, "reference.txt"), "w") as f:
        f.write("\n".join(ref) + "\n")
    # The values as the master file holds them, read in single precision.
    def single(text):
        return struct.unpack("f", struct.pack("f", float(text)))[0]

    cvf = []
    for header, table in (("N  core", core), ("N  valence", val)):
        cvf.append(header)
        for k in range(0, 40, 8):
            cvf.append("".join("%9.4f" % single("%.5f" % v) for v in table[k:k + 8]))
    with open(os.path.join(OUT, "expected.cvf"), "w") as f:
        f.write("\n".join(cvf) + "\n")


if __name__ == "__main__":
    main()
