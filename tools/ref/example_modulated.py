#!/usr/bin/python3
"""A (3+1)-dimensional incommensurately modulated structure for the modulated example: one
harmonic displacive wave on one atom, its main reflections and satellites up to |m| = 2.

Superspace group Pmmm(00g)s00 (No. 47, the mirror normal to a carries x4 + 1/2), q = 0.3183 c*,
a = 3.92, b = 4.08, c = 5.61 A, Mo K alpha (0.71073 A). Three atoms (fictitious BaNiTe2):
  Ba1 (0, 0, 0)         1a, mmm, not modulated
  Ni1 (0, 1/2, 1/2)     mmm, not modulated
  Te1 (1/2, 1/2, z)     2t, mm2, u_x(x4) = S sin(2 pi x4) + C cos(2 pi x4)
The site symmetry of Te1 allows no first harmonic along y or z (my: u_y = 0; mx with x4 + 1/2:
u_z(x4 + 1/2) = u_z(x4)), so S and C along x are the wave's two free amplitudes.

Structure factor of H = (h, k, l, m), summed over the eight operators (R, tau) of the group:
  F(H) = sum_atoms occ (f0(s) + f' + i f") exp(-8 pi^2 U s^2)
         sum_(R,tau) exp(2 pi i H.tau) exp(2 pi i h'.x) J_-m'(2 pi rho') exp(-i m' phi')
with H' = (h', m') = H R, s = |h a* + k b* + l c* + m q| / 2, occ = 1 / (order of the site group),
and (h' + m' q).u(x4) = rho' sin(2 pi x4 + phi') for the atom's wave (the Jacobi-Anger integral
of exp(2 pi i [(h' + m' q).u(x4) + m' x4]) over x4; u is a function of x4 of the average
position, the atom's string being (x + u(x4), x4 + q.u(x4))). f0: it1992 Gaussians; f', f":
Sasaki tables at Mo K alpha.
Checks, printed and written to reference.txt:
  - the same F by a 4000-point rectangle rule of the x4 integral (no Bessel function);
  - a commensurate approximant, q = 7/22 c*, section t0 = 0.1: every atom of the 3D section of a
    22-fold supercell placed explicitly (each operator's image of each string, de-duplicated)
    and summed by cctbx in P1 (direct algorithm, it1992, the same f' f"):
    F_super(h, k, 22 l + 7 m) = 22 exp(-2 pi i m t0) F(h, k, l, m) up to the aliased orders
    |m'| >= 20, for every reflection of the file's set.
Data: I = K |F|^2 (K puts the strongest at 60000), sigma^2 = I + 16 + (0.015 I)^2, Gaussian noise
(numpy default_rng(1607)); the unique set of Laue class mmm (h, k >= 0; l > 0, or l = 0 and
m >= 0), sin(th)/lambda <= 0.65, |m| <= 2, the systematic absences (0 k l m, m odd) left out.
Writes into examples/modulated/ (the reference figures into tests/data/ref/example_modulated.txt):
  wave.hkl        h k l m I sigma, (4i4,2f8.2) as SHELX HKLF 4 with a fourth index, 0 0 0 0 at the end
  wave.m50        basic data: cell, ndim 4, q, the group and its operators, Mo Ka, form factors
  wave.m40        the start: average positions (Te1 z off), Uiso 0.01, the Te1 wave S = 0.02, C = 0,
                  keys of scale, Te1 z, every Uiso and the two amplitudes
  wave_true.m40   the true model with the same keys
  reference.txt   the truth, the checks, the R factors of the true model, and the weighted
                  least-squares fit on F^2 (scipy) of scale, Te1 z, the Uiso and S, C from the start
Run: /usr/bin/python3 tools/ref/example_modulated.py
"""
import itertools
import math
import os

import numpy as np
from scipy.optimize import least_squares
from scipy.special import jv
from cctbx import crystal, miller, uctbx, xray
from cctbx.array_family import flex
from cctbx.eltbx import sasaki, xray_scattering

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HERE = os.path.join(TOP, "examples", "modulated")
REF = os.path.join(TOP, "tests", "data", "ref", "example_modulated")
CELL = (3.92, 4.08, 5.61, 90.0, 90.0, 90.0)
Q = np.array([0.0, 0.0, 0.3183])
LAMBDA = 0.71073
SMAX = 0.65
MMAX = 2
SEED = 1607
OPS_TEXT = ["x1 x2 x3 x4", "x1 -x2 -x3 -x4+1/2", "-x1 x2 -x3 -x4", "-x1 -x2 x3 x4+1/2",
            "-x1 -x2 -x3 -x4", "-x1 x2 x3 x4+1/2", "x1 -x2 x3 x4", "x1 x2 -x3 -x4+1/2"]
# label, element, x, Uiso, order of the site group, (S, C) of u_x or None
TRUE = [("Ba1", "Ba", (0.0, 0.0, 0.0), 0.0080, 8, None),
        ("Ni1", "Ni", (0.0, 0.5, 0.5), 0.0060, 8, None),
        ("Te1", "Te", (0.5, 0.5, 0.2812), 0.0090, 4, (0.0320, 0.0140))]
START = [("Ba1", "Ba", (0.0, 0.0, 0.0), 0.0100, 8, None),
         ("Ni1", "Ni", (0.0, 0.5, 0.5), 0.0100, 8, None),
         ("Te1", "Te", (0.5, 0.5, 0.2850), 0.0100, 4, (0.0200, 0.0))]
WEIGHTS = {"Ba": 137.327, "Ni": 58.6934, "Te": 127.60}


def parse_op(text):
    R = np.zeros((4, 4))
    t = np.zeros(4)
    for i, word in enumerate(text.split()):
        w = word.replace("-", "+-").lstrip("+")
        for term in w.split("+"):
            if term.startswith("-x") or term.startswith("x"):
                R[i, int(term[-1]) - 1] = -1.0 if term.startswith("-") else 1.0
            else:
                num, _, den = term.partition("/")
                t[i] += float(num) / float(den or 1)
    return R, t


OPS = [parse_op(o) for o in OPS_TEXT]


def gstar():
    g = uctbx.unit_cell(CELL).reciprocal().metrical_matrix()
    return np.array([[g[0], g[3], g[4]], [g[3], g[1], g[5]], [g[4], g[5], g[2]]])


GSTAR = gstar()


def stol(H, q=Q):
    d = np.array(H[:3], dtype=float) + H[3] * q
    return math.sqrt(d @ GSTAR @ d) / 2


def f0(el, s):
    g = xray_scattering.it1992(el).fetch()
    return sum(a * math.exp(-b * s * s) for a, b in zip(g.array_of_a(), g.array_of_b())) + g.c()


def disp(el):
    d = sasaki.table(el).at_angstrom(LAMBDA)
    return d.fp(), d.fdp()


def wave_vectors(w):
    """Sine and cosine amplitude vectors of the position wave (along x only)."""
    if w is None:
        return np.zeros(3), np.zeros(3)
    return np.array([w[0], 0.0, 0.0]), np.array([w[1], 0.0, 0.0])


def fcalc(H, atoms, q=Q, method="bessel", npoints=4000):
    H = np.array(H, dtype=float)
    s = stol(H, q)
    total = 0j
    x4 = np.arange(npoints) / npoints
    for name, el, x, u, order, w in atoms:
        fp, fdp = disp(el)
        f = (f0(el, s) + fp + 1j * fdp) * math.exp(-8 * math.pi**2 * u * s * s) / order
        sn, cs = wave_vectors(w)
        for R, tau in OPS:
            Hp = H @ R
            hp, mp = Hp[:3], Hp[3]
            g = hp + mp * q
            phase = np.exp(2j * math.pi * (H @ tau)) * np.exp(2j * math.pi * (hp @ np.array(x)))
            a, b = g @ sn, g @ cs  # (h' + m' q).u = a sin + b cos
            if method == "bessel":
                rho, phi = math.hypot(a, b), math.atan2(b, a)
                total += f * phase * jv(-mp, 2 * math.pi * rho) * np.exp(-1j * mp * phi)
            else:
                arg = 2 * math.pi * (a * np.sin(2 * math.pi * x4) + b * np.cos(2 * math.pi * x4) + mp * x4)
                total += f * phase * np.exp(1j * arg).mean()
    return total


def orbit(H):
    return {tuple(int(round(v)) for v in np.array(H) @ R) for R, _ in OPS}


def absent(H):
    for R, tau in OPS:
        if np.allclose(np.array(H) @ R, H):
            ph = np.array(H) @ tau
            if abs(ph - round(ph)) > 1e-6:
                return True
    return False


def unique_set():
    rows = []
    lim = [int(2 * SMAX * c) + 2 for c in CELL[:3]]
    for H in itertools.product(range(0, lim[0] + 1), range(0, lim[1] + 1), range(-lim[2], lim[2] + 1),
                               range(-MMAX, MMAX + 1)):
        if not any(H) or stol(H) > SMAX:
            continue
        if max(orbit(H)) != H or absent(H):
            continue
        rows.append(H)
    rows.sort(key=lambda H: (abs(H[3]), H))
    return rows


def supercell_check(hkls, p=7, n=22, t0=0.1):
    """Largest |F_super / (n exp(-2 pi i m t0)) - F| / |F|max over hkls, q = p/n c*."""
    qc = np.array([0.0, 0.0, p / n])
    cell = (CELL[0], CELL[1], n * CELL[2], 90, 90, 90)
    sites = []
    for name, el, x, u, order, w in TRUE:
        sn, cs = wave_vectors(w)
        xb = np.array(x)
        for R, tau in OPS:
            re, eps = R[:3, :3], R[3, 3]
            for nz in range(n):
                nu = qc @ xb + eps * (qc @ (tau[:3] + np.array([0, 0, nz])) + t0 - tau[3])
                pos = re @ (xb + sn * math.sin(2 * math.pi * nu) + cs * math.cos(2 * math.pi * nu)) + tau[:3]
                pos = pos + np.array([0, 0, nz])
                frac = (pos[0] % 1.0, pos[1] % 1.0, (pos[2] % n) / n)
                if not any(e == el and np.allclose(np.minimum(abs(np.array(frac) - f), 1 - abs(np.array(frac) - f)),
                                                   0, atol=1e-7) for e, f, _ in sites):
                    sites.append((el, np.array(frac), u))
    sc = flex.xray_scatterer()
    for i, (el, frac, u) in enumerate(sites):
        fp, fdp = disp(el)
        sc.append(xray.scatterer("%s%d" % (el, i), site=tuple(frac), u=u, scattering_type=el, fp=fp, fdp=fdp))
    xs = xray.structure(crystal_symmetry=crystal.symmetry(unit_cell=cell, space_group_symbol="P 1"), scatterers=sc)
    xs.scattering_type_registry(table="it1992")
    idx = flex.miller_index([(h, k, n * l + p * m) for h, k, l, m in hkls])
    ms = miller.set(xs.crystal_symmetry(), idx, anomalous_flag=True)
    fs = ms.structure_factors_from_scatterers(xray_structure=xs, algorithm="direct").f_calc().data()
    ours = np.array([fcalc(H, TRUE, qc) for H in hkls])
    got = np.array([fs[i] for i in range(len(hkls))]) / n
    m = np.array([H[3] for H in hkls])
    dev = np.abs(got * np.exp(2j * math.pi * m * t0) - ours).max() / np.abs(ours).max()
    dev_other = np.abs(got * np.exp(-2j * math.pi * m * t0) - ours).max() / np.abs(ours).max()
    counts = {}
    for el, _, _ in sites:
        counts[el] = counts.get(el, 0) + 1
    return dev, dev_other, counts


def field(v):
    return "%9.6f" % v


def m50():
    lines = ["title BaNiTe2 (fictitious), a displacive wave on Te1, Mo Ka",
             "lambda %.5f radtype 1 lpfactor 1 monangle 0" % LAMBDA,
             "cell " + " ".join("%g" % c for c in CELL),
             "ndim 4 ncomp 1",
             "qi %g %g %g" % tuple(Q),
             "qr 0 0 0",
             "spgroup Pmmm(00g)s00 47 3",
             "lattice P"]
    lines += ["symmetry " + o for o in OPS_TEXT]
    lines.append("unitsnumb 1")
    lines.append("chemform Ba Ni Te2")
    for el in ("Ba", "Ni", "Te"):
        g = xray_scattering.it1992(el).fetch()
        ab = []
        for a, b in zip(g.array_of_a(), g.array_of_b()):
            ab += [a, b]
        fp, fdp = disp(el)
        lines += ["atom " + el, "atweight %.4f atradius 1.0 color Black" % WEIGHTS[el], "f' %.4f f\" %.4f" % (fp, fdp),
                  "formtab -9", " ".join("%.6f" % v for v in ab[:6]), " ".join("%.6f" % v for v in ab[6:] + [g.c()])]
    return "\n".join(lines + ["end"]) + "\n"


def m40(atoms, scale):
    """Uiso in the files (third number of the first line 0); the keys: scale, Te1 z, every Uiso
    and the two amplitudes of Te1."""
    types = {"Ba": 1, "Ni": 2, "Te": 3}
    lines = ["%5d%5d%5d%5d" % (len(atoms), 0, 0, 0),
             "".join(field(v) for v in (scale, 0, 0, 0, 0, 0)) + "      100000", " 0.000000",
             "".join(field(0) for _ in range(6)) + "      000000", "".join(field(0) for _ in range(6)) + "      000000"]
    for name, el, x, u, order, w in atoms:
        nw = 1 if w else 0
        lines.append("%-8s%3d%3d   %1s%9.6f%9.6f%9.6f%9.6f      000%3d%3d%3d" % (name, types[el], 1, "", 1.0 / order,
                                                                               *x, 0, nw, 0))
        keys = "0001100000" if w else "0000100000"
        lines.append("".join(field(v) for v in (u, 0, 0, 0, 0, 0)) + "      " + keys)
        if w:
            lines.append("".join(field(v) for v in (w[0], 0, 0, w[1], 0, 0)) + "      100100")
            lines.append(field(0.0).ljust(60) + "0")
    return "\n".join(lines) + "\n"


def rfactors(rows, k):
    """R(obs) on F (I > 3 sigma), wR(obs) on F^2 (w = 1/sigma^2), R(all) on F (Fo = sqrt(I) or 0),
    wR(all) on F^2, with scale k on Fc^2."""
    out = {}
    for cls, sel in (("all", lambda m: True), ("main", lambda m: m == 0), ("m1", lambda m: abs(m) == 1),
                     ("m2", lambda m: abs(m) == 2)):
        num = den = wn_o = wd_o = wn_a = wd_a = num_a = den_a = 0.0
        nobs = nall = 0
        for H, i, sig, fc2 in rows:
            if not sel(H[3]):
                continue
            ic = k * fc2
            w = 1 / sig**2
            nall += 1
            wn_a += w * (i - ic) ** 2
            wd_a += w * i * i
            fa = math.sqrt(max(i, 0.0))
            num_a += abs(fa - math.sqrt(ic))
            den_a += fa
            if i > 3 * sig:
                nobs += 1
                fo = math.sqrt(i)
                num += abs(fo - math.sqrt(ic))
                den += fo
                wn_o += w * (i - ic) ** 2
                wd_o += w * i * i
        out[cls] = (100 * num / den, 100 * math.sqrt(wn_o / wd_o), 100 * num_a / den_a, 100 * math.sqrt(wn_a / wd_a),
                    nobs, nall)
    return out


def main():
    hkls = unique_set()
    fb = np.array([fcalc(H, TRUE) for H in hkls])
    fn = np.array([fcalc(H, TRUE, method="sum") for H in hkls])
    dev_int = np.abs(fb - fn).max() / np.abs(fb).max()
    # Absences by symmetry of the set written: none should be left.
    f2 = np.abs(fb) ** 2
    K = 60000.0 / f2.max()
    rng = np.random.default_rng(SEED)
    rows = []
    for H, fc2 in zip(hkls, f2):
        it = K * fc2
        sig = math.sqrt(it + 16 + (0.015 * it) ** 2)
        rows.append((H, it + sig * rng.standard_normal(), sig, fc2))
    with open(os.path.join(HERE, "wave.hkl"), "w") as f:
        for H, i, sig, _ in rows:
            f.write("%4d%4d%4d%4d%8.2f%8.2f\n" % (*H, i, sig))
        f.write("%4d%4d%4d%4d%8.2f%8.2f\n" % (0, 0, 0, 0, 0.0, 0.0))
    with open(os.path.join(HERE, "wave.m50"), "w") as f:
        f.write(m50())
    with open(os.path.join(HERE, "wave.m40"), "w") as f:
        f.write(m40(START, 1.0))
    # The file's intensities are on the scale of the data: the program's scale is sqrt(K) there.
    with open(os.path.join(HERE, "wave_true.m40"), "w") as f:
        f.write(m40(TRUE, math.sqrt(K)))
    # The least-squares scale of the true model on F^2.
    w = np.array([1 / r[2] ** 2 for r in rows])
    io = np.array([r[1] for r in rows])
    kbest = np.sum(w * io * f2) / np.sum(w * f2 * f2)
    rk = rfactors(rows, K)
    rb = rfactors(rows, kbest)
    dev_sc, dev_other, counts = supercell_check(hkls)

    # Weighted least squares on F^2 of scale, Te1 z, the three Uiso and the two amplitudes.
    def model(v):
        k, z, u1, u2, u3, sn, cs = v
        return k, [("Ba1", "Ba", (0.0, 0.0, 0.0), u1, 8, None), ("Ni1", "Ni", (0.0, 0.5, 0.5), u2, 8, None),
                   ("Te1", "Te", (0.5, 0.5, z), u3, 4, (sn, cs))]

    sw = 1 / np.array([r[2] for r in rows])

    def residual(v):
        k, atoms = model(v)
        return (io - k * k * np.array([abs(fcalc(H, atoms)) ** 2 for H in hkls])) * sw

    truth_v = [math.sqrt(K), TRUE[2][2][2], TRUE[0][3], TRUE[1][3], TRUE[2][3], *TRUE[2][5]]
    start_v = [1.0, START[2][2][2], START[0][3], START[1][3], START[2][3], *START[2][5]]
    fit = least_squares(residual, truth_v, method="lm", x_scale="jac", xtol=1e-12, ftol=1e-12)
    fit0 = least_squares(residual, start_v, method="trf", x_scale="jac", xtol=1e-12, ftol=1e-12)
    fit_v = fit.x
    gof2 = np.sum(fit.fun ** 2) / (len(rows) - len(fit_v))
    fit_su = np.sqrt(np.diag(np.linalg.inv(fit.jac.T @ fit.jac)) * gof2)
    same = np.all(np.abs(fit0.x - fit_v) <= 0.01 * fit_su)
    kf, atoms_f = model(fit_v)
    rfit = rfactors([(H, i, sig, abs(fcalc(H, atoms_f)) ** 2) for H, i, sig, _ in rows], kf * kf)
    nm = {m: sum(1 for H in hkls if abs(H[3]) == m) for m in range(MMAX + 1)}

    out = ["# make_modulated.py: wave.hkl (%d reflections: %d main, %d |m|=1, %d |m|=2), seed %d" % (
        len(hkls), nm[0], nm[1], nm[2], SEED),
           "# Pmmm(00g)s00, q = (0 0 %.4f), cell %s, lambda %.5f, sin(th)/lambda <= %.2f" % (
               Q[2], " ".join("%g" % c for c in CELL), LAMBDA, SMAX),
           "# atom element x y z Uiso occupancy(m40) wave: S C of u_x (fractions of a)"]
    for name, el, x, u, order, wv in TRUE:
        out.append("atom %s %s %.5f %.5f %.5f %.5f %.6f %s" % (name, el, *x, u, 1 / order,
                                                               "%.5f %.5f" % wv if wv else "-"))
    sn, cs = TRUE[2][5]
    out.append("# Te1 wave in A: S %.4f, C %.4f, amplitude %.4f, phase atan2(C, S) %.2f deg" % (
        sn * CELL[0], cs * CELL[0], math.hypot(sn, cs) * CELL[0], math.degrees(math.atan2(cs, sn))))
    out.append("# the sign of (S, C) together is a choice of the x4 origin (x4 -> x4 + 1/2)")
    out.append("start Te1 z %.4f, every Uiso 0.0100, S %.4f C %.4f, scale 1" % (START[2][2][2], *START[2][5]))
    out.append("check bessel-vs-integral max |dF|/|F|max %.2e" % dev_int)
    out.append("check supercell q=7/22 t0=0.1 max |dF|/|F|max %.2e (phase exp(-2 pi i m t0)); %.2e with the other sign"
               % (dev_sc, dev_other))
    out.append("check supercell atoms %s" % " ".join("%s %d" % kv for kv in sorted(counts.items())))
    out.append("scale K (I = K |F|^2) %.6f, sqrt(K) %.6f; least-squares scale of the true model %.6f" % (
        K, math.sqrt(K), kbest))
    for label, r in (("true K", rk), ("ls scale", rb)):
        for cls in ("all", "main", "m1", "m2"):
            out.append("R %-8s %-4s R(obs) %.3f wR(obs) %.3f R(all) %.3f wR(all) %.3f nobs %d nall %d" % (
                (label, cls) + r[cls]))
    out.append("# R(obs) on F over I > 3 sigma(I); R(all) on F with Fo = sqrt(max(I, 0)); wR on F^2,")
    out.append("# w = 1/sigma^2(I), no instability term")
    names = ["scale", "z_Te1", "U_Ba1", "U_Ni1", "U_Te1", "S_Te1", "C_Te1"]
    for n, t, st, b, e in zip(names, truth_v, start_v, fit_v, fit_su):
        out.append("param %-6s %10.6f %10.6f %10.6f %9.6f" % (n, t, st, b, e))
    out.append("# param: name truth start fitted s.u.; scale = the m40 scale (I = scale^2 |F|^2); the fit from the")
    out.append("# start %s; R of the fit: R(obs) %.3f wR(obs) %.3f R(all) %.3f wR(all) %.3f" % (
        "ends at the same minimum as from the truth" if same else "ends ELSEWHERE", *rfit["all"][:4]))
    out.append("# reflections: h k l m |F|^2 (absolute) I_true I_file sigma")
    for H, i, sig, fc2 in rows:
        out.append("refl %d %d %d %d %.4f %.2f %.2f %.2f" % (*H, fc2, K * fc2, i, sig))
    with open(REF + ".txt", "w") as f:
        f.write("\n".join(out) + "\n")
    print("\n".join(out[:24]))


if __name__ == "__main__":
    main()
