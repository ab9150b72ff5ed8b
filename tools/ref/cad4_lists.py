#!/usr/bin/python3
"""CAD4 data-collection headers of three rotated cells (orthorhombic, monoclinic, triclinic),
with the reflection counts that cctbx generates for the centring-only groups P 1, C 1, I 1 and
F 1 inside a theta limit, the bisecting angles of every reflection by numpy from the UB as
written, and the azimuth psi of a kappa goniometer that avoids a collision, by an independent
numpy transcription of the geometry (bisecting -> Euler at psi -> kappa; the kappa block's
collision rules in angle units of 262144 per 180 degrees).

Run:  /usr/bin/python3 tools/ref/cad4_lists.py
      (writes tests/data/diffractometer/cad4_{ortho,mono,tric}.dat and
       tests/data/ref/cad4_lists.txt)
"""
import numpy as np
from cctbx import crystal, miller, uctbx

LAM = 0.71073
SCAN_A, SCAN_B = 0.8, 0.35
ALPHA = 50.0
CHIMIN = 70.0

cells = {
    "ortho": ((7.512, 9.833, 5.417, 90, 90, 90), 18.0, (17.0, -41.0)),
    "mono": ((8.123, 5.671, 12.402, 90, 103.62, 90), 16.0, (23.0, -31.0)),
    "tric": ((6.205, 7.318, 8.941, 81.3, 77.9, 68.4), 15.0, (-12.0, 57.0)),
}


def rotation(a, b):
    t, u = np.radians(a), np.radians(b)
    rz = np.array([[np.cos(t), -np.sin(t), 0], [np.sin(t), np.cos(t), 0], [0, 0, 1]])
    rx = np.array([[1, 0, 0], [0, np.cos(u), -np.sin(u)], [0, np.sin(u), np.cos(u)]])
    return rz @ rx


def f96(row):
    return "".join("%9.6f" % v for v in row)


def header(ub):
    s2a, ca = np.sin(np.radians(ALPHA)) ** 2, np.cos(np.radians(ALPHA))
    return [
        "  31  " + f96(ub[0]) + "  " + f96(ub[1]),
        "  32  " + f96(ub[2]) + "  " + "%9.6f%9.6f%9.6f" % (LAM, LAM, 1.0),
        "  26" + " " * 31 + "%10.7f%10.7f" % (s2a, ca),
        "  22" + " " * 12 + "%5.2f%5.2f" % (SCAN_A, SCAN_B) + " " * 10 + "%2d" % 4 + " " * 6 + "%6.3f" % 1.0
        + " " * 6 + "%2d" % 5,
        "  23 0",
    ]


# --- the kappa geometry, transcribed independently ---------------------------------------
H = 262144
S, D = 118784, 7168
A = [176504, 184456, 191640, 194832, 197768, 201520, 205184, 208888, 212728, 216720, 220752,
     225000, 229344, 233040, 238064, 244392, 249544, 253792, 257280, 260640, 262143]
B = [9424, 27112, 36696, 40272, 43128, 46136, 48048, 49256, 49976, 50288, 50216,
     49896, 49360, 47856, 47456, 48120, 47472, 47656, 48384, 48864, 262143]


def units(x):
    v = H * x / np.pi
    return int(np.sign(v) * np.floor(abs(v) + 0.5))


def fold(a, h):
    # into [-h, h)
    return (a + h) % (2 * h) - h


def collides(kappa, omega, theta):
    w = 0.375 * np.radians(SCAN_A + SCAN_B * np.tan(abs(theta)))
    t = units(theta)
    w1, w2, k = units(omega - w), units(omega + w), fold(units(kappa), H)
    wh, dw = fold(w2, H), w1 - w2
    x, y = fold(w2 - 2 * t + H, H), w1 - w2
    t20 = t1c = t
    if k < 0:
        k, wh, x, dw, y, t20, t1c = -k, -wh, -x, -dw, -y, -t, -t
    if k < S:
        return False
    i = (k - S) // D
    lo, hi = B[i] - A[i], 2 * H - A[i] - B[i]
    if x < lo:
        x += 2 * H
    if x > hi or x + y < lo or x + y > hi:
        return True
    t20, t1c = 2 * t20 - H + hi, 2 * t1c + H + lo
    if wh < lo:
        wh += 2 * H
    we = wh + dw
    return wh > hi or we < lo or we > hi or ((wh > t20 or we > t20) and (wh < t1c or we < t1c))


def psi_of(chi, theta):
    sa = np.sin(np.radians(ALPHA))
    g = 1.0 if np.sin(chi) * np.cos(chi) >= 0 else -1.0
    for k in range(1, 37):
        for sign in (1, -1):
            p = np.radians(sign * 5 * k)
            chi1 = np.arctan2(g * np.hypot(np.cos(p) * np.sin(chi), np.sin(p)), np.cos(p) * np.cos(chi))
            if abs(chi1) <= np.radians(CHIMIN):
                continue
            d1 = np.arctan2(np.sin(p) * np.cos(chi) / np.sin(chi1), np.sin(chi) / np.sin(chi1))
            u = np.sin(chi1 / 2)
            if sa * sa - u * u < 0:
                continue
            kappa = 2 * np.arcsin(u / sa)
            delta = np.arctan2(np.tan(chi1 / 2) / np.tan(np.radians(ALPHA)),
                               np.sqrt(sa * sa - u * u) / (np.cos(chi1 / 2) * sa))
            if not collides(kappa, theta + d1 - delta, theta):
                return sign * 5 * k
    return None


out = open("tests/data/ref/cad4_lists.txt", "w")
out.write("# cell theta_max | counts P C I F (cctbx, Friedel mates apart); for the triclinic cell then per\n# reflection of P:\n"
          "# h k l phi chi theta (numpy bisecting, deg) psi (kappa search, 999 none, 0 not needed)\n")
for name, (cell, thmax, rot) in cells.items():
    uc = uctbx.unit_cell(cell)
    ub = np.round(rotation(*rot) @ np.array(uc.fractionalization_matrix()).reshape(3, 3).T, 6)
    open("tests/data/diffractometer/cad4_%s.dat" % name, "w").write("\n".join(header(ub)) + "\n")
    # the cell of the UB as written, so that the limit is tested on the program's cell
    written = uctbx.unit_cell(orthogonalization_matrix=tuple(np.linalg.inv(ub.T).ravel()))
    dmin = LAM / (2 * np.sin(np.radians(thmax)))
    counts = []
    for hall in ("P 1", "C 1", "I 1", "F 1"):
        cs = crystal.symmetry(unit_cell=written, space_group_symbol="Hall: " + hall)
        ms = miller.build_set(cs, anomalous_flag=True, d_min=dmin)
        d = ms.d_spacings().data().as_numpy_array()
        # clear of the limit: no reflection within 1e-5 A of d_min
        assert abs(d - dmin).min() > 1e-5, (name, hall)
        counts.append(ms.size())
    out.write("cell %s %.1f | %s\n" % (name, thmax, " ".join(str(c) for c in counts)))
    if name != "tric":
        continue
    cs = crystal.symmetry(unit_cell=written, space_group_symbol="Hall: P 1")
    for h in miller.build_set(cs, anomalous_flag=True, d_min=dmin).indices():
        x = ub @ np.array(h, dtype=float)
        phi = 0.0 if x[0] == 0 and x[1] == 0 else np.arctan2(-x[0], x[1])
        chi = np.arctan2(x[2], np.hypot(x[0], x[1]))
        theta = np.arcsin(0.5 * LAM * np.linalg.norm(x))
        if abs(chi) > np.radians(CHIMIN):
            psi = 0
        else:
            psi = psi_of(chi, theta)
            psi = 999 if psi is None else psi
        out.write("%d %d %d %.4f %.4f %.4f %d\n" % (h + tuple(np.degrees([phi, chi, theta])) + (psi,)))
out.close()
