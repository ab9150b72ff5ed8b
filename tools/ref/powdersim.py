"""Simulated laboratory powder patterns for the powder examples (shared by
powder-lebail/make_lebail.py and powder-rietveld/make_rietveld.py).

Model of the pattern (the conventions of the program's powder files):
  y(2th) = yb(2th) + sum over reflections and lines of
           (0.01 S)^2 * |F|^2 * m * Lp(th) * r_line * P(2th - 2th_line + 0.01 Z)
  |F|^2     cctbx direct summation, it1992 form factors, f' and f" of the element at the
            wavelength (Sasaki tables), isotropic Debye-Waller factors
  m         multiplicity of the merged (Friedel-averaged) reflection
  Lp        (1 + cos^2 2th) / (sin^2 th cos th)         (no monochromator)
  P         pseudo-Voigt of Thompson, Cox & Hastings, J. Appl. Cryst. 20 (1987) 79 (eqs 2, 3),
            area 1 per radian of 2th, taken within CUTOFF * FWHM of the line only;
            sigma_G^2 = k^2 (U tan^2 th + V tan th + W), Gamma_G = sqrt(8 ln 2 sigma_G^2),
            Gamma_L = k (X / cos th + Y tan th), k = 0.01 deg in radians
            (U, V, W in centidegrees^2, X, Y in centidegrees, as the program holds them)
  Z         zero shift in centidegrees (a line is seen at 2th_line - 0.01 Z degrees)
  yb        sum_k B_k P_k(x), Legendre polynomials, x from -1 to 1 over the points' range
Counts: Poisson deviates of y (numpy default_rng(seed)); the file holds 2theta and the count,
so the program weighs each point with 1/y_obs (sigma = sqrt(y_obs)).
"""
import math

import numpy as np
from cctbx import crystal, miller, xray
from cctbx.array_family import flex
from cctbx.eltbx import sasaki, xray_scattering

from powderbatch_ref import field, valuerow  # noqa: E402
from pseudovoigt import pseudovoigt, tch  # noqa: E402

K = 0.01 * math.pi / 180.0
CU_KA1, CU_KA2, CU_RATIO = 1.540560, 1.544390, 0.5
WEIGHTS = {"Al": 26.9815, "O": 15.9994, "Ti": 47.867}


def structure(cell, symbol, atoms, wavelength):
    """atoms: (label, element, (x, y, z), Uiso); f' and f" of the element at the wavelength."""
    cs = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
    sc = flex.xray_scatterer()
    for name, el, site, u in atoms:
        d = sasaki.table(el).at_angstrom(wavelength)
        sc.append(xray.scatterer(name, site=site, u=u, scattering_type=el, fp=d.fp(), fdp=d.fdp()))
    xs = xray.structure(crystal_symmetry=cs, scatterers=sc)
    xs.scattering_type_registry(table="it1992")
    return xs


def dispersion(el, wavelength):
    d = sasaki.table(el).at_angstrom(wavelength)
    return d.fp(), d.fdp()


def reflections(xs, dmin):
    """(d, hkl, multiplicity, |F|^2) of the merged set, by falling d."""
    ms = miller.build_set(xs.crystal_symmetry(), anomalous_flag=False, d_min=dmin)
    ms = ms.sort(by_value="resolution")
    # The structures are centrosymmetric: |F(h)|^2 = |F(-h)|^2 with f" too.
    assert xs.space_group().is_centric()
    f = ms.structure_factors_from_scatterers(xray_structure=xs, algorithm="direct").f_calc()
    mult = ms.multiplicities().data()
    d = ms.d_spacings().data()
    rows = [(d[i], tuple(ms.indices()[i]), int(mult[i]), abs(f.data()[i]) ** 2) for i in range(ms.size())]
    return [r for r in rows if r[3] > 1e-6]


def legendre(coef, th2):
    x = 2.0 * (th2 - th2[0]) / (th2[-1] - th2[0]) - 1.0
    p = [np.ones_like(x), x]
    for k in range(2, len(coef)):
        p.append(((2 * k - 1) * x * p[k - 1] - (k - 1) * p[k - 2]) / k)
    return sum(c * p[k] for k, c in enumerate(coef))


def lines(refl, lams):
    """One entry per reflection and wavelength: (hkl, th of the line, m, F^2, ratio)."""
    out = []
    for d, hkl, mult, f2 in refl:
        for lam, ratio in lams:
            s = lam / (2.0 * d)
            if s < 0.99999:
                out.append((hkl, math.asin(s), mult, f2, ratio))
    return out


def profile_matrix(th2, peaks, prof, zero, cutoff):
    """Columns: the profile of each (th, ...) entry times m Lp ratio (no F^2, no scale)."""
    U, V, W, X, Y = prof
    x = np.radians(th2)
    cols = np.zeros((len(th2), len(peaks)))
    for j, (hkl, th, mult, f2, ratio) in enumerate(peaks):
        lp = (1.0 + math.cos(2 * th) ** 2) / (math.sin(th) ** 2 * math.cos(th))
        t = math.tan(th)
        sig2 = K * K * (U * t * t + V * t + W)
        gg = math.sqrt(8.0 * math.log(2.0) * max(sig2, 1e-14))
        gl = max(K * (X / math.cos(th) + Y * t), 0.0)
        gamma, eta = tch(gg, gl)
        centre = 2 * th - K * zero
        inside = np.abs(x - centre) <= cutoff * gamma
        cols[inside, j] = mult * lp * ratio * pseudovoigt(x[inside] - centre, gamma, eta)
    return cols


def calculate(th2, refl, lams, scale, prof, zero, bckg, cutoff):
    """y_calc and y_background of the model."""
    peaks = lines(refl, lams)
    cols = profile_matrix(th2, peaks, prof, zero, cutoff)
    f2 = np.array([p[3] for p in peaks])
    yb = legendre(bckg, th2)
    return yb + (0.01 * scale) ** 2 * cols @ f2, yb


def rfactors(yo, yc, yb, npar=0):
    """The program's profile R factors in %: Rp, Rwp, cRp, cRwp, Rexp, GOF; w = 1/y_obs."""
    use = yo > 0
    yo, yc, yb = yo[use], yc[use], yb[use]
    w = 1.0 / yo
    dy = yo - yc
    rp = 100 * np.sum(np.abs(dy)) / np.sum(yo)
    rwp = 100 * math.sqrt(np.sum(w * dy * dy) / np.sum(w * yo * yo))
    crp = 100 * np.sum(np.abs(dy)) / np.sum(np.abs(yo - yb))
    crwp = 100 * math.sqrt(np.sum(w * dy * dy) / np.sum(w * (yo - yb) ** 2))
    n = len(yo)
    rexp = 100 * math.sqrt((n - npar) / np.sum(w * yo * yo))
    gof = math.sqrt(np.sum(w * dy * dy) / (n - npar))
    return dict(Rp=rp, Rwp=rwp, cRp=crp, cRwp=crwp, Rexp=rexp, GOF=gof, N=n)


def ops_words(xs):
    """The operators without the lattice translations, as "x y+1/2 -z" words."""
    sg = xs.space_group()
    rows = []
    for i_inv in range(sg.f_inv()):
        for i_smx in range(sg.n_smx()):
            rows.append(" ".join(sg(0, i_inv, i_smx).as_xyz().replace(" ", "").split(",")))
    return rows


def m50(title, lams, xs, cell, symbol, number, system, lattice, elements, wavelength, units):
    """Basic data of a powder structure; the cell given is the start cell."""
    head = ["title " + title]
    if len(lams) == 2:
        head.append("lambda %.6f radtype 1 lpfactor 1 monangle 0" % lams[0][0])
        head.append("nalpha 2 kalpha1 %.6f kalpha2 %.6f kalphar %.3f" % (lams[0][0], lams[1][0], lams[1][1]))
    else:
        head.append("lambda %.6f radtype 1 lpfactor 1 monangle 0" % lams[0][0])
    head.append("powder")
    head.append("cell " + " ".join("%g" % v for v in cell))
    head.append("spgroup %s %d %d" % (symbol, number, system))
    head.append("lattice " + lattice)
    head += ["symmetry " + o for o in ops_words(xs)]
    head.append("unitsnumb %d" % units)
    head.append("chemform " + " ".join(elements))
    for e in elements:
        g = xray_scattering.it1992(e).fetch()
        ab = []
        for a, b in zip(g.array_of_a(), g.array_of_b()):
            ab += [a, b]
        fp, fdp = dispersion(e, wavelength)
        head.append("atom " + e)
        head.append("atweight %.4f atradius 1.0 color Black" % WEIGHTS[e])
        head.append("f' %.4f f\" %.4f" % (fp, fdp))
        head.append("formtab -9")
        head.append(" ".join("%.6f" % v for v in ab[:6]))
        head.append(" ".join("%.6f" % v for v in ab[6:] + [g.c()]))
    return "\n".join(head + ["end"]) + "\n"


def m40(scale, atoms, typeof, occupancy, scalekey=False, atomkeys=None):
    """atoms: (label, element, (x, y, z), Uiso); occupancy: site multiplicity / general
    multiplicity (centring included), by label, as the program holds it."""
    lines_ = ["%5d%5d%5d%5d" % (len(atoms), 0, 0, 0)]
    lines_.append(valuerow([scale, 0, 0, 0, 0, 0], [scalekey, 0, 0, 0, 0, 0]))
    lines_.append(" 0.000000")
    lines_.append(valuerow([0] * 6, [0] * 6))
    lines_.append(valuerow([0] * 6, [0] * 6))
    for n, t, s, u in atoms:
        # keys of the second record: occupancy, x, y, z, Uiso and five more ADP terms
        keys = (atomkeys or {}).get(n, [0, 0, 0, 0, 0])
        lines_.append("%-8s%3d%3d    " % (n, typeof[t], 1) + "".join(field(v) for v in (occupancy[n], s[0], s[1], s[2])))
        lines_.append(valuerow([u, 0, 0, 0, 0, 0], list(keys) + [0] * 5))
    return "\n".join(lines_) + "\n"


def m41(zero, bckg, cell, prof, cutoff, keys):
    """Powder parameters: keys holds the refinement keys of zero, bckg, cell, U V W, X Y."""
    U, V, W, X, Y = prof
    lines_ = ["bckgtype 1 bckgnum %d manbckg 0 wtlebail 1 rough 0" % len(bckg), "absor 1 mir 0",
              "proffun 3 asymm 0 strain 0 cutoff %g" % cutoff, "skipfrdl 0", "end", "*" * 79]
    lines_.append("# Shift parameters - zero, sycos, sysin")
    lines_.append(valuerow([zero, 0, 0], [keys["zero"], 0, 0]))
    lines_.append("# Background parameters")
    lines_.append(valuerow(bckg, [keys["bckg"]] * len(bckg)))
    lines_.append("# Cell parameters - a,b,c,alpha,beta,gamma")
    lines_.append(valuerow(cell, keys["cell"]))
    lines_.append("# Gaussian parameters - U,V,W,P")
    lines_.append(valuerow([U, V, W, 0], keys["gauss"] + [0]))
    lines_.append("# Lorentzian parameters - X,Xe/Xs,Y,Ye")
    lines_.append(valuerow([X, 0, Y, 0], [keys["lorentz"][0], 0, keys["lorentz"][1], 0]))
    return "\n".join(lines_) + "\n"


def write_xy(path, th2, counts, header=None):
    """Two columns, 2theta and the count, as a diffractometer's ASCII export; '#' lines are
    passed over by the program's free-format reader."""
    with open(path, "w") as f:
        for h in header or []:
            f.write("# " + h + "\n")
        for t, c in zip(th2, counts):
            f.write("%.2f %d\n" % (t, c))
