#!/usr/bin/python3
"""Data-collection files of the point-detector and header-file sources, written from one
reflection list (intensities from gemmi's structure factors of a small P21/c model) and one
known orientation matrix, with the values the import must give.

Writes into tests/data/datred/ (small files):
  src.p4o           Siemens P4: keyword header, 128-column reflection lines, coded profiles
  src.raw, src.p4p  Bruker CCD: reflections with direction cosines, the keyword header file
  src.dca           Kuma point detector: tagged header, "#" reflections with profiles
  srcccd.hkl, srcccd.sum   Kuma CCD: reflections with cosines, the ".sum" of three runs
  src.col, src.ubm  D9-ILL: free-format reflections, the orientation file
  srchas.raw, srchas.mat   Hasylab F1: reflections with one skipped line each, the parameter file
  srca.dat, srcb.dat       CAD4 in record layouts A (mode 4 profiles, halved; record 19) and B
                           (mode 1 profiles; counts); the last reflection of srcb.dat has no record 19
  siemens_codes.txt  1000 random values up to 10**6 and their P4 code
and tests/data/ref/datred_sources_gemmi.txt: per source, the cell gemmi derives from the
program's UB, the wave length, and per stored record h k l I sigma (profile sources as the
background-peak-background sum of numpy says).

Angles: the program turns a record's angles into R = Rz(w s3) Rx(chi s2) Rz(phi s1) and needs
lambda R UB h = s1 - s0 with s0 = (-1, 0, 0), s1 = (-cos 2th', -sin 2th', 0), th' = th s4 (s the
source's angle senses); each source's angles are solved here from that condition.
Run: /usr/bin/python3 tools/ref/datred_sources_gemmi.py
"""
import math
import os
import random

import gemmi
import numpy as np

random.seed(1003)
top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def path(*p):
    return os.path.join(top, "tests", "data", *p)


CELL = (7.12, 9.34, 11.56, 90.0, 102.3, 90.0)
ss = gemmi.SmallStructure()
ss.cell = gemmi.UnitCell(*CELL)
ss.spacegroup_hm = "P 1 21/c 1"
for lab, el, xyz in [("Fe1", "Fe", (0.1, 0.2, 0.3)), ("O1", "O", (0.3, 0.1, 0.05)), ("C1", "C", (0.25, 0.4, 0.6))]:
    s = gemmi.SmallStructure.Site()
    s.label, s.type_symbol, s.element = lab, el, gemmi.Element(el)
    s.fract, s.occ, s.u_iso = gemmi.Fractional(*xyz), 1.0, 0.01
    ss.add_site(s)
ss.setup_cell_images()
calc = gemmi.StructureFactorCalculatorX(ss.cell)
HKL = [(1, 0, 0), (0, 2, 0), (1, 1, 1), (-1, 2, 3), (2, 1, -2), (0, 1, 4), (3, 0, -2), (1, 3, 1)]
F2 = [abs(calc.calculate_sf_from_small_structure(ss, h)) ** 2 for h in HKL]
ITARGET = [round(50 + 0.2 * f, 0) for f in F2]

B = np.array(ss.cell.frac.mat).T  # columns a*, b*, c* in the Cartesian frame


def rot(axis, deg):
    t = math.radians(deg)
    c, s = math.cos(t), math.sin(t)
    m = np.eye(3)
    a, b = axis % 3, (axis + 1) % 3
    m[a, a] = m[b, b] = c
    m[a, b], m[b, a] = -s, s
    return m


U = rot(3, 31.0) @ rot(1, -22.0) @ rot(3, 12.5)
UB = U @ B


def cellof(ub):
    g = np.linalg.inv(ub.T @ ub)
    a, b, c = (math.sqrt(g[i, i]) for i in range(3))
    # gemmi's cell from the metric tensor
    uc = gemmi.UnitCell(a, b, c, math.degrees(math.acos(g[1, 2] / (b * c))),
                        math.degrees(math.acos(g[0, 2] / (a * c))), math.degrees(math.acos(g[0, 1] / (a * b))))
    return uc.parameters


def euler(h, lam, sense):
    """phi, chi, omega, theta as written in the file for the angle senses."""
    x = UB @ np.array(h, float)
    th = math.asin(lam * np.linalg.norm(x) / 2)
    thp = th * sense[3]
    phi = math.atan2(x[0], x[1])
    u = rot(3, math.degrees(phi)) @ x
    chi = math.atan2(-u[2], u[1])
    v = rot(1, math.degrees(chi)) @ u
    d = np.array([1 - math.cos(2 * thp), -math.sin(2 * thp), 0.0])
    om = math.atan2(d[1], d[0]) - math.atan2(v[1], v[0])
    r = rot(3, math.degrees(om)) @ rot(1, math.degrees(chi)) @ rot(3, math.degrees(phi))
    s1 = np.array([-math.cos(2 * thp), -math.sin(2 * thp), 0.0])
    assert np.allclose(lam * r @ x, s1 - np.array([-1.0, 0, 0]), atol=1e-9)
    ang = [math.degrees(a) for a in (phi, chi, om)]
    ang = [(a + 180) % 360 - 180 for a in ang]
    return ang[0] * sense[0], ang[1] * sense[1], ang[2] * sense[2], math.degrees(th)


def beams(h, lam):
    """Direction cosines (incident, diffracted) of a bisecting setting, against a*, b*, c*."""
    ph, ch, om, th = euler(h, lam, (1, 1, 1, 1))
    r = rot(3, om) @ rot(1, ch) @ rot(3, ph)
    m = r @ UB
    t = math.radians(2 * th)
    bi = m.T @ np.array([-1.0, 0, 0])
    bo = m.T @ np.array([-math.cos(t), -math.sin(t), 0.0])
    rl = np.linalg.norm(B, axis=0)
    return bi / rl, bo / rl


def bpb(counts, nb, scale):
    c = np.array(counts, float)
    n = len(c)
    b = c[:nb].sum() + c[n - nb:].sum()
    p = c[nb:n - nb].sum()
    r = (n - 2 * nb) / (2 * nb)
    return scale * (p - r * b), scale * math.sqrt(max(p + r * r * b, 0))


def profile(n, nb, total, bkg):
    """n counts: flat background, a peak of total counts over the middle points."""
    peak = n - 2 * nb
    w = [math.exp(-((i - (peak - 1) / 2) / (peak / 5)) ** 2) for i in range(peak)]
    s = sum(w)
    return [bkg] * nb + [bkg + int(round(total * x / s)) for x in w] + [bkg] * nb


HIGH = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
LOW = "0123456789" + "".join(chr(c) for c in [96, 126, 33, 64, 35, 36, 37, 94, 38, 42, 40, 41, 45, 95, 61, 43,
                                                124, 92, 91, 123, 93, 125, 59, 58, 39, 34, 44, 60, 46, 62, 47, 63])


def p4code(n):
    s = LOW[n % 42]
    n //= 42
    while n > 0:
        s = HIGH[n % 52] + s
        n //= 52
    return s


ref = open(path("ref", "datred_sources_gemmi.txt"), "w")
ref.write("# source | cell (gemmi, from the program's UB) | lambda, then per record: h k l I sigma\n")


def refsource(name, ub, lam, records):
    ref.write("%s %s %.6f %d\n" % (name, " ".join("%.5f" % v for v in cellof(ub)), lam, len(records)))
    for h, i, s in records:
        ref.write("%d %d %d %.4f %.4f\n" % (h[0], h[1], h[2], i, s))


def f96(row):
    return "".join("%10.6f" % v for v in row)


# --- Siemens P4: UB rows 1 and 2 negated in the file.
lam = 0.71073
recs = []
with open(path("datred", "src.p4o"), "w") as f:
    f.write("FILEID a P4 data set\nCELL %.4f %.4f %.4f %.3f %.3f %.3f\n" % CELL)
    f.write("ORT1 %s\nORT2 %s\nORT3 %s\n" % (f96(-UB[0]), f96(-UB[1]), f96(UB[2])))
    f.write("Source MO %.5f\nDATA\n" % lam)
    for n, (h, it) in enumerate(zip(HKL, ITARGET)):
        ph, ch, om, th = euler(h, lam, (-1, 1, 1, 1))
        scale = 0.5 + 0.25 * n
        counts = profile(48, 8, int(it / scale), 4 + n)
        line = "%7d%4d%4d%4d%8.2f%8.2f%8.2f%8.2f%5.2f%8.2f%6d%12d%6d%15.1f%8.1f%8.2f" % (
            n + 1, h[0], h[1], h[2], 2 * th, om, ph, ch, 1.2, scale, 1, 2, 3, it, 9.9, 0.1 * n)
        f.write(line.ljust(128) + "\n")
        code = "".join(p4code(c) for c in counts)
        for k in range(0, len(code), 70):
            f.write(code[k:k + 70] + "\n")
        if n == 2:
            # a reflection numbered 0 and its profile are passed over
            f.write(("%7d%4d%4d%4d" % (0, 9, 9, 9)).ljust(128) + "\n" + p4code(5) * 10 + "\n")
        i, s = bpb(counts, 48 // 6, scale)
        recs.append((h, i, s))
refsource("p4", np.round(UB, 6), lam, recs)

# --- Bruker CCD: the header file and the reflections, cosines of the incident beam reversed.
with open(path("datred", "src.p4p"), "w") as f:
    f.write("FILEID bruker\nCELL %.4f %.4f %.4f %.3f %.3f %.3f\n" % CELL)
    f.write("ORT1 %s\nORT2 %s\nORT3 %s\n" % (f96(-UB[0]), f96(-UB[1]), f96(UB[2])))
    f.write("SOURCE MO %.5f\n" % lam)
recs = []
with open(path("datred", "src.raw"), "w") as f:
    for h, it in zip(HKL, ITARGET):
        bi, bo = beams(h, lam)
        s = round(math.sqrt(it) / 10, 2)
        c = [-bi[0], bo[0], -bi[1], bo[1], -bi[2], bo[2]]
        f.write("%4d%4d%4d%8.2f%8.2f    %s\n" % (h + (it / 10, s, "".join("%8.5f" % v for v in c))))
        recs.append((h, round(it / 10, 2) * 10, s * 10))
    f.write("%4d%4d%4d%8.2f%8.2f    %s\n" % (0, 0, 0, 0.0, 0.0, "".join("%8.5f" % 0 for _ in range(6))))
refsource("bruker", np.round(UB, 6), lam, recs)

# --- Kuma CCD: three runs in the .sum, the last with the true matrix (times lambda).
a1, a2 = 0.70930, 0.71359
lamk = (2 * a1 + a2) / 3
with open(path("datred", "srcccd.sum"), "w") as f:
    for run in range(3):
        m = UB * lamk if run == 2 else np.eye(3) * 0.1 * (run + 1)
        f.write("DATA REDUCTION RUN %d\n\n   UB - MATRIX:\n" % (run + 1))
        for row in m:
            f.write("   %12.8f %12.8f %12.8f\n" % tuple(row))
        f.write("\n")
    f.write("WAVELENGTH (ANG): A1   %.5f  A2   %.5f  B1   0.63230\n" % (a1, a2))
    f.write("MONOCHROMATOR (DEG)   12.20\n")
recs = []
with open(path("datred", "srcccd.hkl"), "w") as f:
    for h, it in zip(HKL, ITARGET):
        bi, bo = beams(h, lamk)
        s = round(math.sqrt(it) / 10, 4)
        c = [-bi[0], bo[0], -bi[1], bo[1], -bi[2], bo[2]]
        f.write("%4d%4d%4d%8.4f%8.4f    %s\n" % (h + (it / 10, s, "".join("%8.5f" % v for v in c))))
        recs.append((h, it, s * 10))
refsource("kumaccd", np.round(UB * lamk, 8) / lamk, lamk, recs)

# --- D9: the diffractometer's matrix (rows: UB row 2, -UB row 1, -UB row 3) in the .ubm.
lamn = 0.83020
d9 = np.array([UB[1], -UB[0], -UB[2]])
with open(path("datred", "src.ubm"), "w") as f:
    f.write("D9 orientation\nNeutron wavelength %.5f\nsome line\nFinal orientation [UB] matrix\n"
            "   ----------------------------\n" % lamn)
    for row in d9:
        f.write(" %s\n" % f96(row))
recs = []
with open(path("datred", "src.col"), "w") as f:
    for n, (h, it) in enumerate(zip(HKL, ITARGET)):
        ph, ch, om, th = euler(h, lamn, (-1, 1, -1, -1))
        s = round(math.sqrt(it), 2)
        f.write("%5d %7.3f %7.3f %7.3f %10.2f %8.2f %9.4f %9.4f %9.4f %9.4f\n"
                % (n + 1, h[0], h[1], h[2], it, s, th, om, ch, ph))
        recs.append((h, it, s))
    f.write("%5d %7.3f %7.3f %7.3f %10.2f %8.2f\n" % (99, 999, 0, 0, 0, 0))
refsource("d9", np.round(UB, 6), lamn, recs)

# --- Hasylab F1: the parameter file (rows: UB row 2, UB row 1, -UB row 3), one skipped line,
# the reflection (1, 1, 1) a standard.
lamh = 0.55000
has = np.array([UB[1], UB[0], -UB[2]])
with open(path("datred", "srchas.mat"), "w") as f:
    for row in has:
        f.write("%s\n" % f96(row))
    f.write("%9.5f%2d%2d\n" % (lamh, 0, 1))
    f.write("%4d%4d%4d\n" % (1, 1, 1))
recs = []
with open(path("datred", "srchas.raw"), "w") as f:
    f.write("# Hasylab F1 scan list\n")
    for h, it in zip(HKL, ITARGET):
        ph, ch, om, th = euler(h, lamh, (-1, 1, -1, -1))
        s = round(math.sqrt(it), 2)
        f.write("%4d %4d %4d %10.2f %8.2f  5  6 %9.4f %9.4f %9.4f %9.4f\n" % (h + (it, s, 2 * th, om, ch, ph)))
        f.write("   scan 12 points\n")
        recs.append((h, it, s))
refsource("hasylab", np.round(UB, 6), lamh, recs)

# --- Kuma point detector: the kappa angles solved (scipy) so that the program's Euler angles
# from them (omega, kappa, phi turned about -z, the kappa and phi axes tilted about y by alpha and
# beta; the Euler angles read off that rotation) meet the diffraction condition.
from scipy.optimize import least_squares

KALPHA, KBETA = 50.0, 0.0


def rotm(axis, deg):
    """The program's rotation routine: by deg about axis, by -deg about -axis."""
    return rot(abs(axis), -deg if axis < 0 else deg)


def kumarot(angle, incl):
    return rotm(-2, incl) @ rotm(-3, angle) @ rotm(-2, -incl)


def kumatoeuler(om, kap, ph):
    r = rotm(-3, om) @ kumarot(kap, KALPHA) @ kumarot(ph, KBETA)
    chi = math.atan2(math.hypot(r[2, 0], r[2, 1]), r[2, 2])
    phi = math.atan2(-r[2, 0], r[2, 1])
    cp, sp, cc, sc = math.cos(phi), math.sin(phi), math.cos(chi), math.sin(chi)
    m11 = r[0, 0] * cp + r[0, 1] * sp
    m12 = -r[0, 0] * sp + r[0, 1] * cp
    omega = math.atan2(m12 * cc - r[0, 2] * sc, m11)
    om_, ch_, ph_ = (math.degrees(v) for v in (omega, chi, phi))
    om_ = (om_ + 180) % 360 - 180
    if abs(om_) > 90:
        om_, ch_, ph_ = om_ + 180, -ch_, ph_ + 180
    return ph_, ch_, om_


def kumaangles(h, lam):
    x = UB @ np.array(h, float)
    th = math.asin(lam * np.linalg.norm(x) / 2)
    sense = (-1, 1, -1, -1)
    t = 2 * th * sense[3]
    target = np.array([1 - math.cos(t), -math.sin(t), 0.0])

    def resid(v):
        ph, ch, om = kumatoeuler(*v)
        r = rot(3, om * sense[2]) @ rot(1, ch * sense[1]) @ rot(3, ph * sense[0])
        return lam * r @ x - target

    for start in ([10, 20, 30], [-40, -30, 60], [70, 50, -100], [0, -60, 150]):
        sol = least_squares(resid, start, xtol=1e-14, ftol=1e-14, gtol=1e-14)
        if np.abs(sol.fun).max() < 1e-10 and abs(sol.x[1]) < 150:
            return sol.x[0], 2 * math.degrees(th), sol.x[1], sol.x[2]
    raise RuntimeError("no kappa setting for %s" % (h,))


lam1, lam2 = 0.70930, 0.71359
lamp = (2 * lam1 + lam2) / 3
S, A, Bs, C, b = 2.0, 0.8, 0.35, 1.0, 0.5
recs = []
with open(path("datred", "src.dca"), "w") as f:
    f.write("KM4 data\np Wave Length WL %.5f %.5f\n" % (lam1, lam2))
    f.write("j attenuation factor 15.2 alpha %.1f beta %.1f\n" % (KALPHA, KBETA))
    for row in UB * lamp:
        f.write("u %12.8f %12.8f %12.8f\n" % tuple(row))
    f.write("p scan parameters sc s %.2f sc w %.2f %.2f %.3f\n" % (S, A, Bs, C))
    f.write("p mo b %.2f\n" % b)
    t0 = 10 * 3600
    for n, (h, it) in enumerate(zip(HKL, ITARGET)):
        om, tth, kap, ph = kumaangles(h, lamp)
        dur = 30 + 5 * n
        st, en = t0, t0 + dur
        t0 = en + 7
        T = 0.05
        scale = S * T * 60
        flag = "aft" if n == 1 else "ok"
        if flag == "aft":
            scale *= 15.2
        counts = profile(40, 7, int(it / scale), 3 + n)
        nb = int(round(40 * 0.5 * b / (1 + b)))
        f.write("# %d %.4f %.4f %.4f xx %s 1.0 2.0 3.0 %.2f\n" % (n + 1, h[0], h[1], h[2], flag, T))
        f.write("y 1 2 3 %d %d %d 0 %d %d %d 0\n" % (st // 3600, st // 60 % 60, st % 60, en // 3600, en // 60 % 60,
                                                  en % 60))
        f.write("z %.4f %.4f %.4f %.4f\n" % (om, tth, kap, ph))
        for k in range(0, 40, 16):
            f.write("s " + " ".join(str(c) for c in counts[k:k + 16]) + "\n")
        f.write("e end of reflection\n")
        i, s = bpb(counts, nb, scale)
        recs.append((h, i, s))
refsource("kumapd", np.round(UB * lamp, 8) / lamp, lamp, recs)

# --- CAD4: record 31, 32 the matrix, wave lengths, attenuation; 26 the kappa inclination; 22
# the scan constants and profile mode; 23 the halving switch. UB as the program holds it.
alpha = 50.0


def cad4head(f, r, mode, half):
    f.write("  31  %s  %s\n" % ("".join("%9.6f" % v for v in UB[0]), "".join("%9.6f" % v for v in UB[1])))
    f.write("  32  %s  %9.6f%9.6f%9.6f\n" % ("".join("%9.6f" % v for v in UB[2]), 0.70930, 0.71359, 15.6))
    f.write("  26" + " " * 31 + "%10.7f%10.7f\n" % (math.sin(math.radians(alpha)) ** 2, math.cos(math.radians(alpha))))
    f.write("  22" + " " * 12 + "%5.2f%5.2f" % (0.8, 0.35) + " " * 10 + "%2d" % 2 + " " * 6 + "%6.3f" % r
            + " " * 6 + "%2d\n" % mode)
    f.write("  23 %d\n" % half)


def kappaangles(h, lam):
    ph, ch, om, th = euler(h, lam, (-1, -1, -1, -1))
    sa = math.sin(math.radians(alpha))
    kap = 2 * math.degrees(math.asin(math.sin(math.radians(ch / 2)) / sa))
    s, c = math.sin(math.radians(kap / 2)), math.cos(math.radians(kap / 2))
    delta = math.degrees(math.atan2(s * math.cos(math.radians(alpha)), c))
    return th, ph - delta, om - delta, kap


lamc = (2 * 0.70930 + 0.71359) / 3
times = [100, 160, 50, 90, 200, 260, 300, 400]  # the clock goes back at the third
recs = []
with open(path("datred", "srca.dat"), "w") as f:
    cad4head(f, -1.0, 4, 1)
    for n, (h, it) in enumerate(zip(HKL, ITARGET)):
        th, pk, ok, kap = kappaangles(h, lamc)
        flags = "I     " if n == 0 else "      "
        f.write("   1%6d%5d%5d%5d %s%7.2f%4.1f%6d%7d%6d\n" % (n + 1, h[0], h[1], h[2], flags, 1.0, 2.0, 10, 300, 12))
        f.write("   2      %8.3f%9.3f%9.3f%9.3f       %7d\n" % (th, pk, ok, kap, times[n]))
        counts = [(7 * i + n) % 50 for i in range(96)]
        for row in range(8):
            f.write(" 3" + "".join("%5d" % c for c in counts[12 * row:12 * row + 12]) + "\n")
        f.write("  19" + " " * 25 + "%8.1f%6.1f\n" % (it, math.sqrt(it)))
        recs.append((h, it, round(math.sqrt(it), 1)))
    # a reflection flagged as collision: skipped with its records
    f.write("   1%6d%5d%5d%5d %s%7.2f%4.1f%6d%7d%6d\n" % (9, 5, 5, 5, " C    ", 1.0, 2.0, 10, 300, 12))
    f.write("   2      %8.3f%9.3f%9.3f%9.3f       %7d\n" % (10.0, 0.0, 0.0, 0.0, 500))
refsource("cad4a", np.round(UB, 6), lamc, recs)

recs = []
with open(path("datred", "srcb.dat"), "w") as f:
    cad4head(f, 1.0, 1, 0)
    for n, (h, it) in enumerate(zip(HKL, ITARGET)):
        th, pk, ok, kap = kappaangles(h, lamc)
        speed = 2.0 if n % 2 == 0 else 4.0
        b1, b2 = 10 + n, 12
        p = int(round(it * speed + 2 * (b1 + b2)))
        f.write("  1%5d%6.2f%6.2f%6.2f%s%7.2f%4.1f%6d%7d%6d\n" % (n + 1, h[0], h[1], h[2], "      ", 1.0, speed, b1,
                                                                   p, b2))
        f.write("   2      %8.3f%9.3f%9.3f%9.3f       %7d\n" % (th, pk, ok, kap, 100 + 60 * n))
        counts = [(3 * i + n) % 40 for i in range(96)]
        for row in range(8):
            f.write("%4d      " % (3 + row) + "".join(("%5d" if j % 3 == 0 else "%4d") % c
                                                    for j, c in enumerate(counts[12 * row:12 * row + 12])) + "\n")
        if n != len(HKL) - 1:
            f.write("  19" + " " * 25 + "%8.1f%6.1f\n" % (1.0, 1.0))
        i = (p - 2 * (b1 + b2)) / speed
        s = math.sqrt(p + 4 * (b1 + b2)) / speed
        recs.append((h, i, s))
refsource("cad4b", np.round(UB, 6), lamc, recs)
ref.close()

# --- The P4 number code: random values and their code.
with open(path("datred", "siemens_codes.txt"), "w") as f:
    for _ in range(1000):
        n = random.randint(0, 10 ** 6)
        f.write("%d %s\n" % (n, p4code(n)))
print("written")
