#!/usr/bin/python3
"""Reference Fourier coefficients of the special modulation functions, by scipy quad of their
defining integrals, and their logarithmic derivatives by central differences of those
integrals (step 1e-5, in double).

    xmod saw-tooth:  c = int_{-w/2}^{w/2} exp(i (phi s(x) + 2 pi n x)) dx, s = 2x/w
    xmod zigzag:     c = int over a period of exp(i (phi z(x) + 2 pi n x)) dx, z rising from
                     -1 to 1 on |x| <= w/2 and falling back over the rest of the period
    bmod kind 1:     c = int over a period of exp(psi T(x)) cos(2 pi n x) dx, T the trapezoid
                     of height 1, plateau w1, total flank w2
    bmod kind 2:     c = int over a period of g(x) cos(2 pi n x), g = sin(s)/s (s = sqrt|psi|)
                     on |x| <= w1/2 and 1 elsewhere; its plain derivatives
    smod:            the crenel of width d centred at x: coefficient of cos(2 pi k (x4 - x)),
                     and its sine and cosine parts with their derivatives by d and by x

Written: tests/data/ref/xmod_quad.txt, lines
    saw  phi w n  c rphi rw
    zig  phi w n  c rphi rw
    bmod1 psi w1 w2 n  c r1 r2 r3
    bmod2 psi w1 n  c dc/dpsi dc/dw1
    smod d x k  a As Ac dAs/dd dAc/dd dAs/dx dAc/dx

Run:  /usr/bin/python3 tools/ref/xmod_quad.py
"""
import math
import os

from scipy.integrate import quad

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "tests", "data", "ref", "xmod_quad.txt")
STEP = 1e-5


def cquad(f, a, b, points=None):
    kw = dict(limit=400, epsabs=1e-14, epsrel=1e-13)
    if points:
        kw["points"] = points
    re = quad(lambda x: f(x).real, a, b, **kw)[0]
    im = quad(lambda x: f(x).imag, a, b, **kw)[0]
    return complex(re, im)


def saw(phi, w, n):
    if w == 0:
        return 0.0
    c = cquad(lambda x: complex(math.cos(phi * 2 * x / w + 2 * math.pi * n * x),
                                math.sin(phi * 2 * x / w + 2 * math.pi * n * x)), -w / 2, w / 2)
    assert abs(c.imag) < 1e-12
    return c.real


def zig(phi, w, n):
    def z(x):
        return 2 * x / w if x <= w / 2 else 1 - 2 * (x - w / 2) / (1 - w)
    c = cquad(lambda x: complex(math.cos(phi * z(x) + 2 * math.pi * n * x),
                                math.sin(phi * z(x) + 2 * math.pi * n * x)), -w / 2, 1 - w / 2, [w / 2])
    assert abs(c.imag) < 1e-12
    return c.real


def trapezoid(x, w1, w2):
    x = abs(x)
    if x <= w1 / 2:
        return 1.0
    if x <= (w1 + w2) / 2:
        return 1.0 - (x - w1 / 2) / (w2 / 2)
    return 0.0


def bmod1(psi, w1, w2, n):
    pts = [p for p in (w1 / 2, (w1 + w2) / 2) if 0 < p < 0.5]
    f = lambda x: complex(math.exp(psi * trapezoid(x, w1, w2)) * math.cos(2 * math.pi * n * x), 0)
    return 2 * cquad(f, 0, 0.5, pts).real


def bmod2(psi, w1, n):
    s = math.sqrt(abs(psi))
    g = math.sin(s) / s if psi != 0 else 1.0
    pts = [w1 / 2] if 0 < w1 / 2 < 0.5 else None
    f = lambda x: complex((g if abs(x) <= w1 / 2 else 1.0) * math.cos(2 * math.pi * n * x), 0)
    return 2 * cquad(f, 0, 0.5, pts).real


def crenel(d, x, k):
    """Coefficients of sin(2 pi k x4) and cos(2 pi k x4) of the crenel, by quad."""
    lo, hi = x - d / 2, x + d / 2
    s = 2 * quad(lambda t: math.sin(2 * math.pi * k * t), lo, hi, epsabs=1e-14)[0]
    c = 2 * quad(lambda t: math.cos(2 * math.pi * k * t), lo, hi, epsabs=1e-14)[0]
    return s, c


def logd(f, args, i):
    lo, hi = list(args), list(args)
    lo[i] -= STEP
    hi[i] += STEP
    c = f(*args)
    # a coefficient that vanishes identically (zigzag at phi = 0) has the ratios 0
    return (f(*hi) - f(*lo)) / (2 * STEP) / c if abs(c) > 1e-12 else 0.0


def main():
    out = ["# special-function coefficients by scipy quad, ratios by central differences"]
    for phi in (-2.3, -0.4, 0.0, 0.9, 3.1):
        for w in (0.15, 0.5, 0.8):
            for n in (-4, -1, 0, 1, 2, 5):
                c = saw(phi, w, n)
                out.append("saw %g %g %d %.12e %.10e %.10e" % (phi, w, n, c, logd(saw, (phi, w, n), 0),
                                                            logd(saw, (phi, w, n), 1)))
                c = zig(phi, w, n)
                out.append("zig %g %g %d %.12e %.10e %.10e" % (phi, w, n, c, logd(zig, (phi, w, n), 0),
                                                            logd(zig, (phi, w, n), 1)))
    for psi in (-1.7, -0.3, -0.02, 0.25):
        for w1, w2 in ((0.2, 0.2), (0.35, 0.1), (0.1, 0.5), (0.3, 0.0)):
            for n in (0, 1, 2, 5):
                f = bmod1
                args = (psi, w1, w2, n)
                r3 = logd(f, args, 2) if w2 > 0 else 0.0
                out.append("bmod1 %g %g %g %d %.12e %.10e %.10e %.10e" % (args + (f(*args), logd(f, args, 0),
                                                                             logd(f, args, 1), r3)))
    for psi in (-2.0, -0.5, 0.7):
        for w1 in (0.2, 0.6):
            for n in (0, 1, 3):
                args = (psi, w1, n)
                d1 = (bmod2(psi + STEP, w1, n) - bmod2(psi - STEP, w1, n)) / (2 * STEP)
                d2 = (bmod2(psi, w1 + STEP, n) - bmod2(psi, w1 - STEP, n)) / (2 * STEP)
                out.append("bmod2 %g %g %d %.12e %.10e %.10e" % (args + (bmod2(*args), d1, d2)))
    for d in (0.1, 0.45, 0.8, 1.0):
        for x in (-0.3, 0.0, 0.2, 0.65):
            for k in (1, 2, 7, -3):
                s, c = crenel(d, x, k)
                sd = [(crenel(d + e, x, k)[i] - crenel(d - e, x, k)[i]) / (2 * e) for e in (STEP,) for i in (0, 1)]
                sx = [(crenel(d, x + e, k)[i] - crenel(d, x - e, k)[i]) / (2 * e) for e in (STEP,) for i in (0, 1)]
                a = math.hypot(s, c) * (1 if math.sin(math.pi * k * d) / k >= 0 else -1)
                out.append("smod %g %g %d %.12e %.12e %.12e %.10e %.10e %.10e %.10e" %
                           (d, x, k, a, s, c, sd[0], sd[1], sx[0], sx[1]))
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
