#!/usr/bin/python3
"""A CAD4 data-collection file of a small P2_1/c structure, with raw counts, for the example of
data reduction to .m91 and a refinement.

Crystal: CH3SeO2NH2 (methaneselenonamide-like, hydrogen atoms left out of the model), P2_1/c,
a = 5.6472, b = 10.6080, c = 8.0600 A, beta = 98.25 deg, Z = 4; the molecule of the own-data
example with Se in place of S (Se-O 1.62, Se-N 1.80, Se-C 1.93 A) in a cell 4 % larger.
Diffractometer: CAD4 (kappa, alpha = 50 deg), Mo K alpha1/alpha2 0.70930/0.71359 A (mean
0.71073), graphite (002) monochromator, omega/2theta scans, no profiles: each record holds the
peak count P and the two background counts B1, B2, the program's intensity being
I = (P - 2 (B1 + B2)) / speed, sigma = sqrt(P + 4 (B1 + B2)) / speed.
Simulation of a record (expected counts, then Poisson deviates, numpy default_rng(1608)):
  net = speed * C * |F|^2 * Lp(th) / A*(th) * D(t),   B1 = B2 = speed * b(th)
  |F|^2    cctbx direct summation, it1992 form factors, f' and f" (Sasaki) at 0.71073 A
  Lp       P / sin 2th, P = 1/2 [(c2m + c2)/(1 + c2m) + (cm + c2)/(1 + cm)], c2 = cos^2 2th,
           cm = cos 2th_M = 1 - 2 (lambda / 6.7079)^2, c2m = cm^2 (graphite 002, half mosaic and
           half perfect crystal, monochromator normal to the diffraction plane)
  A*       1/transmission of a sphere, radius 0.15 mm, mu = 7.712 mm^-1 (mu r = 1.157; xraylib
           cross section of CH5NO2Se at 17.445 keV (the mean wavelength) and the density
           1.974 g cm^-3 of the cell, hydrogen atoms included), by Gauss-Legendre integration
           over the sphere
  D(t)     1 - 0.04 t / t_end: the crystal's decay, 4 % over the run
  jitter   each expected count times (1 + 0.015 g), g a standard normal deviate: the scatter
           that counting statistics do not hold (an instability factor near 0.015 covers it)
  b(th)    background per unit of speed, 24 + 30 sin(th)
  speed    the prescan's choice, 1, 2, 4 or 8 (slower for weaker reflections); time goes on by
           18 s * speed + 6 s per record
Measured: the half sphere k >= 0 to theta = 22 deg (the mean wavelength), systematic absences
included, and the standards (0 4 0), (2 0 -2), (1 3 1) flagged "I" after every 60 reflections.
Writes into examples/datred/ (the reference figures into tests/data/ref/example_datred.txt):
  sese.dat            the CAD4 file: header records 31, 32, 26, 22, 23, then per reflection its
                      records 1 (number, indices, flags, speed, B1, P, B2) and 2 (theta, phi,
                      omega, kappa in bisecting geometry, time in s), "$" at the end
  sese.m50            basic data: cell, P2_1/c, Mo Ka, the elements (it1992, f', f")
  sese.m40            the start model: positions 0.004 to 0.008 off, Uiso 0.025
  sese_true.m40       the true model
  corrections.txt     per record: number, hkl, theta, time, I_raw, sigma_raw, Lp^-1 (sin 2th / P),
                      A*, decay correction (from the standards' fit), I_corr, sigma_corr
  merged.txt          the merged intensities computed here: the records of a reflection and its
                      equivalents of 2/m corrected (decay by a line fitted to each standard, the
                      sum of the lines relative to t = 0, then 1/Lp, then A*) and averaged (mean,
                      sigma = sqrt(sum sigma^2)/n), with |F|^2 of the truth
  reference.txt       the truth, the figures of the data, the R factors of the true model, and the
                      weighted least-squares fit on F^2 (scipy) of scale, x, y, z and Uiso
Run: /usr/bin/python3 tools/ref/example_datred.py
"""
import math
import os

import numpy as np
import xraylib
from scipy.optimize import least_squares
from cctbx import crystal, miller, uctbx, xray
from cctbx.array_family import flex
from cctbx.eltbx import sasaki, xray_scattering

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HERE = os.path.join(TOP, "examples", "datred")
REF = os.path.join(TOP, "tests", "data", "ref", "example_datred")
SEED = 1608
CELL = (5.6472, 10.6080, 8.0600, 90.0, 98.25, 90.0)
LAM1, LAM2 = 0.70930, 0.71359
LAM = (2 * LAM1 + LAM2) / 3
THMAX = 22.0
RADIUS = 0.15  # mm
DECAY = 0.04
JITTER = 0.015  # the measurement's own scatter (centring, beam), relative
STANDARDS = [(0, 4, 0), (2, 0, -2), (1, 3, 1)]
STD_EVERY = 60
ALPHA = 50.0
WEIGHTS = {"C": 12.011, "N": 14.0067, "O": 15.9994, "Se": 78.971, "H": 1.008}
# the own-data molecule (S, O1, O2, N1, C1), its cell, and the bonds of the Se analogue
OWN_CELL = (5.4300, 10.2000, 7.7500, 90.0, 98.250, 90.0)
OWN = [("S1", (0.15000, 0.10000, 0.20000)), ("O1", (0.27873, 0.18082, 0.33484)), ("O2", (0.30132, 0.08235, 0.06554)),
       ("N1", (-0.10775, 0.16959, 0.11993)), ("C1", (0.08677, -0.05339, 0.28732))]
BOND = {"O1": 1.62, "O2": 1.62, "N1": 1.80, "C1": 1.93}
UISO = {"Se1": 0.0160, "O1": 0.0250, "O2": 0.0260, "N1": 0.0220, "C1": 0.0230}
ELEMENT = {"Se1": "Se", "O1": "O", "O2": "O", "N1": "N", "C1": "C"}
SHIFT = {"Se1": (0.004, -0.003, 0.002), "O1": (-0.006, 0.005, -0.004), "O2": (0.005, 0.006, -0.005),
         "N1": (-0.007, -0.004, 0.006), "C1": (0.008, -0.005, 0.004)}


def atoms():
    """Se and the molecule's atoms at the bond lengths of the analogue, in the new cell."""
    o_old = np.array(uctbx.unit_cell(OWN_CELL).orthogonalization_matrix()).reshape(3, 3)
    uc = uctbx.unit_cell(CELL)
    o_new = np.array(uc.orthogonalization_matrix()).reshape(3, 3)
    f_new = np.linalg.inv(o_new)
    s = o_old @ np.array(OWN[0][1])
    out = [("Se1", tuple(round(v, 5) for v in OWN[0][1]))]
    centre = o_new @ np.array(OWN[0][1])
    for name, x in OWN[1:]:
        v = o_old @ np.array(x) - s
        p = centre + v / np.linalg.norm(v) * BOND[name]
        out.append((name, tuple(round(float(c), 5) for c in f_new @ p)))
    return out


def structure(model):
    cs = crystal.symmetry(unit_cell=CELL, space_group_symbol="P 1 21/c 1")
    sc = flex.xray_scatterer()
    for name, x in model:
        el = ELEMENT[name]
        d = sasaki.table(el).at_angstrom(LAM)
        sc.append(xray.scatterer(name, site=x, u=UISO[name], scattering_type=el, fp=d.fp(), fdp=d.fdp()))
    xs = xray.structure(crystal_symmetry=cs, scatterers=sc)
    xs.scattering_type_registry(table="it1992")
    return xs


def shortest_contacts(xs):
    """(distance, "A-B") of every atom of the model to every image within 3.3 A, shortest first."""
    uc = xs.unit_cell()
    sg = xs.space_group()
    out = []
    sc = xs.scatterers()
    for i in range(sc.size()):
        xi = np.array(uc.orthogonalize(sc[i].site))
        for j in range(sc.size()):
            for op in sg.all_ops():
                xj = np.array(op * sc[j].site)
                for n in np.ndindex(3, 3, 3):
                    y = xj + np.array(n) - 1
                    d = np.linalg.norm(np.array(uc.orthogonalize(tuple(y))) - xi)
                    if 0.01 < d < 3.3 and i <= j:
                        same = op.is_unit_mx() and op.t().as_double() == (0, 0, 0) and n == (1, 1, 1)
                        out.append((round(d, 3), "%s-%s%s" % (sc[i].label, sc[j].label, "" if same else "'")))
    return sorted(set(out))


def polarization(th):
    cm = 1 - 2 * (LAM / 6.7079) ** 2
    c2m = cm * cm
    c2 = math.cos(2 * th) ** 2
    return 0.5 * ((c2m + c2) / (1 + c2m) + (cm + c2) / (1 + cm))


def lpinverse(th):
    return math.sin(2 * th) / polarization(th)


def astar_sphere(mur, th, n=32):
    """1/transmission of a sphere of radius 1 and mu r = mur at Bragg angle th (radians)."""
    xr, wr = np.polynomial.legendre.leggauss(n)
    r = 0.5 * (xr + 1)
    wr = 0.5 * wr * r * r * 3  # the volume weight of the unit sphere, sum = 1 over r
    xc, wc = np.polynomial.legendre.leggauss(n)
    phi = (np.arange(2 * n) + 0.5) * math.pi / n
    s0 = np.array([1.0, 0.0, 0.0])
    s1 = np.array([math.cos(2 * th), math.sin(2 * th), 0.0])
    total = 0.0
    for ri, wri in zip(r, wr):
        for c, wci in zip(xc, wc):
            sn = math.sqrt(1 - c * c)
            p = ri * np.stack([sn * np.cos(phi), sn * np.sin(phi), np.full_like(phi, c)], axis=1)
            # path in: back along s0 to the surface; path out: along s1
            b0 = p @ s0
            tin = b0 + np.sqrt(b0 * b0 - (ri * ri - 1))
            b1 = p @ s1
            tout = -b1 + np.sqrt(b1 * b1 - (ri * ri - 1))
            total += wri * wci * 0.5 * np.mean(np.exp(-mur * (tin + tout)))
    return 1.0 / total


def mu_mm():
    uc = uctbx.unit_cell(CELL)
    mass = 4 * sum(WEIGHTS[e] * n for e, n in (("C", 1), ("H", 5), ("N", 1), ("O", 2), ("Se", 1)))
    density = mass / 0.602214076 / uc.volume()
    return xraylib.CS_Total_CP("CH5NO2Se", 12.398420 / LAM) * density / 10.0, density


def angles(ub, h, th):
    """Bisecting geometry: phi, chi from the scattering vector in the phi frame, omega = theta;
    then the kappa angles of the CAD4 (alpha = 50 deg)."""
    v = ub @ np.array(h, dtype=float)
    phi = math.degrees(math.atan2(v[1], v[0]))
    chi = math.degrees(math.atan2(v[2], math.hypot(v[0], v[1])))
    a = math.radians(ALPHA)
    kappa = 2 * math.degrees(math.asin(math.sin(math.radians(chi) / 2) / math.sin(a)))
    k2 = math.radians(kappa) / 2
    delta = math.degrees(math.atan2(math.sin(k2) * math.cos(a), math.cos(k2)))
    om = math.degrees(th)
    return phi - delta, om - delta, kappa


def write_m50(path):
    sg = structure(atoms()).space_group()
    ops = [" ".join(sg(i).as_xyz().replace(" ", "").split(",")) for i in range(sg.order_z())]
    lines = ["title CH3SeO2NH2 without H, P21/c, Mo Ka (CAD4)",
             "lambda %.5f radtype 1 lpfactor 1 monangle 0" % LAM,
             "cell " + " ".join("%g" % c for c in CELL),
             "spgroup P21/c 14 22", "lattice P"] + ["symmetry " + o for o in ops]
    lines += ["unitsnumb 4", "chemform C N O2 Se"]
    for el in ("C", "N", "O", "Se"):
        g = xray_scattering.it1992(el).fetch()
        ab = []
        for a, b in zip(g.array_of_a(), g.array_of_b()):
            ab += [a, b]
        d = sasaki.table(el).at_angstrom(LAM)
        lines += ["atom " + el, "atweight %.4f atradius 1.0 color Black" % WEIGHTS[el],
                  "f' %.4f f\" %.4f" % (d.fp(), d.fdp()), "formtab -9",
                  " ".join("%.6f" % v for v in ab[:6]), " ".join("%.6f" % v for v in ab[6:] + [g.c()])]
    with open(path, "w") as f:
        f.write("\n".join(lines + ["end"]) + "\n")


def write_m40(path, model, uiso, scale):
    types = {"C": 1, "N": 2, "O": 3, "Se": 4}
    lines = ["%5d%5d%5d%5d" % (len(model), 0, 0, 0),
             " %.6f" % scale + " 0.000000" * 5 + "      100000", " 0.000000",
             " 0.000000" * 6 + "      000000", " 0.000000" * 6 + "      000000"]
    for name, x in model:
        lines.append("%-8s%3d%3d    %9.6f%9.6f%9.6f%9.6f" % (name, types[ELEMENT[name]], 1, 1.0, *x))
        lines.append("%9.6f" % uiso[name] + " 0.000000" * 5 + "      0111100000")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def merge(rows, xs, sg, decayed):
    """The records of each reflection and its 2/m equivalents averaged (mean, sigma =
    sqrt(sum sigma^2)/n), corrected with the decay or without it; the merged list, Rint (all,
    reflections measured more than once), the least-squares scale of the true |F|^2 and
    R(obs), wR(obs), R(all), wR(all), nobs, nall (absences left out of Rint and R)."""
    groups = {}
    for r, d, c in rows:
        ms1 = miller.set(xs.crystal_symmetry(), flex.miller_index([r["h"]]), anomalous_flag=False)
        key = tuple(ms1.map_to_asu().indices()[0])
        f = c if decayed else c / d
        groups.setdefault(key, []).append((r["i"] * f, r["s"] * f))
    merged = []
    num = den = 0.0
    for key in sorted(groups):
        v = groups[key]
        m = len(v)
        mean = sum(x for x, _ in v) / m
        sig = math.sqrt(sum(s * s for _, s in v)) / m
        if m > 1 and not sg.is_sys_absent(key):
            num += sum(abs(x - mean) for x, _ in v)
            den += sum(x for x, _ in v)
        merged.append((key, mean, sig, m, sg.is_sys_absent(key)))
    msm = miller.set(xs.crystal_symmetry(), flex.miller_index([m[0] for m in merged]), anomalous_flag=False)
    fm = msm.structure_factors_from_scatterers(xray_structure=xs, algorithm="direct").f_calc().data()
    merged = [(key, mean, sig, m, abs(fm[i]) ** 2, absent) for i, (key, mean, sig, m, absent) in enumerate(merged)]
    io = np.array([x[1] for x in merged if not x[5]])
    sio = np.array([x[2] for x in merged if not x[5]])
    fc2 = np.array([x[4] for x in merged if not x[5]])
    w = 1 / sio**2
    k = np.sum(w * io * fc2) / np.sum(w * fc2 * fc2)
    obs = io > 3 * sio
    fo = np.sqrt(np.maximum(io, 0))
    fcs = np.sqrt(k * fc2)
    r_obs = 100 * np.sum(np.abs(fo[obs] - fcs[obs])) / np.sum(fo[obs])
    r_all = 100 * np.sum(np.abs(fo - fcs)) / np.sum(fo)
    wr_obs = 100 * math.sqrt(np.sum((w * (io - k * fc2) ** 2)[obs]) / np.sum((w * io * io)[obs]))
    wr_all = 100 * math.sqrt(np.sum(w * (io - k * fc2) ** 2) / np.sum(w * io * io))
    return merged, 100 * num / den, k, (r_obs, wr_obs, r_all, wr_all, int(obs.sum()), len(io))


def main():
    model = atoms()
    xs = structure(model)
    uc = xs.unit_cell()
    mu, density = mu_mm()
    mur = mu * RADIUS
    dmin = LAM / (2 * math.sin(math.radians(THMAX)))
    # the half sphere k >= 0; systematic absences kept (measured as background)
    full = miller.build_set(crystal.symmetry(unit_cell=CELL, space_group_symbol="P 1"), anomalous_flag=True,
                            d_min=dmin)
    idx = [h for h in full.indices() if h[1] >= 0]
    half = miller.set(xs.crystal_symmetry(), flex.miller_index(idx),
                      anomalous_flag=True)
    fc = half.structure_factors_from_scatterers(xray_structure=xs, algorithm="direct").f_calc()
    f2 = {tuple(h): abs(f) ** 2 for h, f in zip(fc.indices(), fc.data())}
    for s in STANDARDS:
        assert s in f2
    sg = xs.space_group()
    # measuring order: theta shells of 5 degrees, then l, k, h
    def theta(h):
        return math.asin(LAM / (2 * uc.d(h)))
    order = sorted(f2, key=lambda h: (int(math.degrees(theta(h)) // 5), h[2], h[1], h[0]))
    C = 60000.0 / max(f2[h] * (1 / lpinverse(theta(h))) / astar_sphere(mur, theta(h)) for h in
                      sorted(f2, key=lambda h: -f2[h])[:20])
    rng = np.random.default_rng(SEED)
    fmat = np.array(uc.fractionalization_matrix()).reshape(3, 3)
    t1, t2 = math.radians(23.0), math.radians(-31.0)
    rot = np.array([[math.cos(t1), -math.sin(t1), 0], [math.sin(t1), math.cos(t1), 0], [0, 0, 1]]) @ \
        np.array([[1, 0, 0], [0, math.cos(t2), -math.sin(t2)], [0, math.sin(t2), math.cos(t2)]])
    ub = np.round(rot @ fmat.T, 6)
    # A* on a grid of 0.1 deg in theta, interpolated by a cubic (below 1e-7 of A*)
    grid = np.radians(np.arange(0.0, THMAX + 1.0, 0.1))
    table = np.array([astar_sphere(mur, g) for g in grid])

    def astar(th):
        j = min(max(int(th / grid[1]) - 1, 0), len(grid) - 4)
        return float(np.polyval(np.polyfit(grid[j:j + 4], table[j:j + 4], 3), th))

    # first the schedule (speed, time) to know t_end, then the counts
    sched = []
    n = 0
    t = 0.0
    for i, h in enumerate(order):
        if i % STD_EVERY == 0:
            for s in STANDARDS:
                sched.append((s, True))
        sched.append((h, False))
    for s in STANDARDS:
        sched.append((s, True))
    times, speeds = [], []
    for h, std in sched:
        th = theta(h)
        rate = C * f2[h] / lpinverse(th) / astar(th)
        speed = 1 if rate > 20000 else 2 if rate > 4000 else 4 if rate > 800 else 8
        speeds.append(speed)
        t += 18.0 * speed + 6.0
        times.append(round(t))
    tend = times[-1]
    recs = []
    for (h, std), speed, tt in zip(sched, speeds, times):
        th = theta(h)
        rate = C * f2[h] / lpinverse(th) / astar(th) * (1 - DECAY * tt / tend) * (1 + JITTER * rng.standard_normal())
        b = 24 + 30 * math.sin(th)
        b1 = rng.poisson(speed * b)
        b2 = rng.poisson(speed * b)
        peak = rng.poisson(speed * rate + 2 * (2 * speed * b))
        n += 1
        recs.append(dict(n=n, h=h, std=std, speed=speed, b1=int(b1), b2=int(b2), peak=int(peak), t=tt, th=th))

    # the CAD4 file
    lines = ["  31  " + "".join("%9.6f" % v for v in ub[0]) + "  " + "".join("%9.6f" % v for v in ub[1]),
             "  32  " + "".join("%9.6f" % v for v in ub[2]) + "  " + "%9.6f%9.6f%9.6f" % (LAM1, LAM2, 15.6),
             "  26" + " " * 31 + "%10.7f%10.7f" % (math.sin(math.radians(ALPHA)) ** 2, math.cos(math.radians(ALPHA))),
             "  22" + " " * 12 + "%5.2f%5.2f" % (0.80, 0.35) + " " * 10 + "%2d" % 3 + " " * 6 + "%6.3f" % 1.0
             + " " * 6 + "%2d" % 0,
             "  23 0"]
    for r in recs:
        phik, omk, kappa = angles(ub, r["h"], r["th"])
        flags = "I     " if r["std"] else "      "
        lines.append("   1%6d%5d%5d%5d %6s%7.2f%4d%6d%7d%6d" % (r["n"], *r["h"], flags, 0.0, r["speed"], r["b1"],
                                                            r["peak"], r["b2"]))
        lines.append("   2      %8.3f%9.3f%9.3f%9.3f       %7d" % (math.degrees(r["th"]), phik, omk, kappa, r["t"]))
    lines.append("$")
    with open(os.path.join(HERE, "sese.dat"), "w") as f:
        f.write("\n".join(lines) + "\n")
    write_m50(os.path.join(HERE, "sese.m50"))
    start = [(nm, tuple(round(x[k] + SHIFT[nm][k], 5) for k in range(3))) for nm, x in model]
    write_m40(os.path.join(HERE, "sese.m40"), start, {nm: 0.025 for nm, _ in model}, 1.0)

    # the corrections as the program applies them, computed here
    for r in recs:
        r["i"] = (r["peak"] - 2 * (r["b1"] + r["b2"])) / r["speed"]
        r["s"] = math.sqrt(r["peak"] + 4 * (r["b1"] + r["b2"])) / r["speed"]
    fits = []
    for s in STANDARDS:
        pts = [(r["t"] / 3600.0, r["i"]) for r in recs if r["std"] and r["h"] == s]
        tt = np.array([p[0] for p in pts])
        yy = np.array([p[1] for p in pts])
        b, a = np.polyfit(tt, yy, 1)
        fits.append((a, b / a, len(pts)))
    def decay(thour):
        return sum(a * (1 + bb * thour) for a, bb, _ in fits)
    s0 = decay(0.0)
    rows = []
    for r in recs:
        if r["std"]:
            continue
        d = s0 / decay(r["t"] / 3600.0)
        c = d * lpinverse(r["th"]) * astar(r["th"])
        rows.append((r, d, c))
    with open(REF + "_corrections.txt", "w") as f:
        f.write("# make_datred.py: the records of sese.dat that are not standards, corrected; decay factor "
                "relative to t = 0\n# n h k l theta time(s) I_raw sigma_raw Lp^-1 A* decay I_corr sigma_corr\n")
        for r, d, c in rows:
            f.write("%d %d %d %d %.3f %d %.2f %.2f %.6f %.6f %.6f %.2f %.2f\n" % (
                r["n"], *r["h"], math.degrees(r["th"]), r["t"], r["i"], r["s"], lpinverse(r["th"]), astar(r["th"]), d,
                r["i"] * c, r["s"] * c))
    merged, rint, k, rf = merge(rows, xs, sg, True)
    _, rint0, k0, rf0 = merge(rows, xs, sg, False)
    with open(REF + "_merged.txt", "w") as f:
        f.write("# make_datred.py: merged corrected intensities (2/m), up to one scale; absent = P2_1/c absence\n")
        f.write("# h k l I sigma n |F|^2(truth) absent\n")
        for key, mean, sig, m, f2m, absent in merged:
            f.write("%d %d %d %.2f %.2f %d %.4f %d\n" % (*key, mean, sig, m, f2m, absent))
    write_m40(os.path.join(HERE, "sese_true.m40"), model, UISO, math.sqrt(k))

    # Weighted least squares on F^2 (w = 1/sigma^2) of the scale, x, y, z and Uiso of every atom
    # against the decay-corrected merged data, absences left out, from the start model.
    data = [x for x in merged if not x[5]]
    hs = flex.miller_index([x[0] for x in data])
    io = np.array([x[1] for x in data])
    sw = 1 / np.array([x[2] for x in data])
    names = [nm for nm, _ in model]

    def calc(v):
        xx = structure([(nm, tuple(v[1 + 4 * j:4 + 4 * j])) for j, nm in enumerate(names)])
        for j, sc in enumerate(xx.scatterers()):
            sc.u_iso = v[4 + 4 * j]
        ms2 = miller.set(xx.crystal_symmetry(), hs, anomalous_flag=False)
        return v[0] ** 2 * np.abs(np.array(ms2.structure_factors_from_scatterers(
            xray_structure=xx, algorithm="direct").f_calc().data())) ** 2

    v0 = [1.0] + [c for nm, x in start for c in list(x) + [0.025]]
    vt = [math.sqrt(k)] + [c for nm, x in model for c in list(x) + [UISO[nm]]]
    fit = least_squares(lambda v: (io - calc(v)) * sw, v0, method="trf", x_scale="jac", xtol=1e-12, ftol=1e-12)
    fitt = least_squares(lambda v: (io - calc(v)) * sw, vt, method="lm", x_scale="jac", xtol=1e-12, ftol=1e-12)
    gof2 = np.sum(fit.fun ** 2) / (len(io) - len(v0))
    su = np.sqrt(np.diag(np.linalg.inv(fit.jac.T @ fit.jac)) * gof2)
    same = np.all(np.abs(fit.x - fitt.x) <= 0.01 * su)
    yc = calc(fit.x)
    obs = io > 3 / sw
    fo, fcs = np.sqrt(np.maximum(io, 0)), np.sqrt(yc)
    w = sw * sw
    rfit = (100 * np.sum(np.abs(fo - fcs)[obs]) / np.sum(fo[obs]),
            100 * math.sqrt(np.sum((w * (io - yc) ** 2)[obs]) / np.sum((w * io * io)[obs])),
            100 * np.sum(np.abs(fo - fcs)) / np.sum(fo), 100 * math.sqrt(np.sum(w * (io - yc) ** 2) / np.sum(w * io * io)))

    contacts = shortest_contacts(xs)
    nstd = sum(1 for r in recs if r["std"])
    out = ["# make_datred.py: sese.dat, CAD4, %d records (%d reflections, %d standard measurements), seed %d" % (
        len(recs), len(recs) - nstd, nstd, SEED),
           "# P21/c, cell %s, lambda %.5f (Ka1 %.5f, Ka2 %.5f), theta <= %g deg" % (
               " ".join("%g" % c for c in CELL), LAM, LAM1, LAM2, THMAX),
           "# atom x y z Uiso (truth); start = truth + shift, Uiso 0.025"]
    for nm, x in model:
        out.append("atom %s %s %.5f %.5f %.5f %.4f" % (nm, ELEMENT[nm], *x, UISO[nm]))
    out.append("bonds " + ", ".join("%s %.3f" % (lab, d) for d, lab in contacts[:4]))
    inter = [(d, lab) for d, lab in contacts if lab.endswith("'")]
    out.append("shortest contacts between molecules " + ", ".join("%s %.3f" % (lab, d) for d, lab in inter[:3]))
    out.append("absorption sphere r %.3f mm, mu %.4f mm^-1, mu r %.4f, density %.4f g/cm3; A* %.4f (th 0) .. %.4f (th %g)"
               % (RADIUS, mu, mur, density, astar_sphere(mur, 1e-9), astar_sphere(mur, math.radians(THMAX)), THMAX))
    out.append("polarization cos 2th_M %.6f (graphite 002, 2d = 6.7079 A at the mean wavelength)" % (
        1 - 2 * (LAM / 6.7079) ** 2))
    out.append("decay true %.1f %% linear over %d s (%.3f h); the standards' lines I = a (1 + b t[h]): %s" % (
        100 * DECAY, tend, tend / 3600.0, "; ".join("%s a %.1f b %.6f n %d" % (s, a, b, nn) for s, (a, b, nn) in
                                                     zip(STANDARDS, fits))))
    out.append("merged %d unique (%d absent) from %d records; Rint(all, n>1) %.3f %% (without the decay "
               "correction %.3f %%)" % (len(merged), sum(1 for x in merged if x[5]), len(rows), rint, rint0))
    out.append("# R of the true model on the merged data, absences left out, at the least-squares scale k of")
    out.append("# I = k |F|^2 (the m40 scale is sqrt(k); sese_true.m40 holds that of the decay-corrected data)")
    out.append("R linear-decay R(obs) %.3f wR(obs) %.3f R(all) %.3f wR(all) %.3f nobs %d nall %d k %.6f" % (rf + (k,)))
    out.append("R no-decay     R(obs) %.3f wR(obs) %.3f R(all) %.3f wR(all) %.3f nobs %d nall %d k %.6f" % (
        rf0 + (k0,)))
    out.append("# R(obs) on F over I > 3 sigma; wR on F^2 with w = 1/sigma^2; the merged sigma sqrt(sum s^2)/n")
    out.append("# least-squares fit on F^2 of the decay-corrected data from sese.m40 (21 parameters): %s;" % (
        "the same minimum as from the truth" if same else "NOT the minimum found from the truth"))
    out.append("R fit          R(obs) %.3f wR(obs) %.3f R(all) %.3f wR(all) %.3f" % rfit)
    out.append("# param name truth start fitted s.u. (the scale is the m40 scale, I = scale^2 |F|^2)")
    labels = ["scale"] + ["%s:%s" % (nm, c) for nm in names for c in ("x", "y", "z", "Uiso")]
    for lab, t, s0, b, e in zip(labels, vt, v0, fit.x, su):
        out.append("param %-8s %10.6f %10.6f %10.6f %9.6f" % (lab, t, s0, b, e))
    with open(REF + ".txt", "w") as f:
        f.write("\n".join(out) + "\n")
    print("\n".join(out))


if __name__ == "__main__":
    main()
