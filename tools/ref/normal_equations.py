#!/usr/bin/python3
"""Reference solutions of small least-squares problems for the normal-equation solver.

The observations are dyadic rationals (multiples of 1/8), so the single-precision inputs of
the solver are exact and the normal matrix sums carry no rounding; numpy then solves the same
matrix in double precision. Writes tests/refine/solve/normalequations_ref.h.
"""
import numpy as np

rng = np.random.default_rng(20261215)
NPAR, NOBS = 12, 40
F = float(np.float32(1.3))        # goodness of fit handed to the solver (a float)
LAMBDA = float(np.float32(0.1))   # Marquardt factor (a float)


def dyadic(shape, lo, hi):
    return rng.integers(lo, hi, size=shape) / 8.0


def problem(collinear=False):
    g = dyadic((NOBS, NPAR), -24, 25)
    if collinear:
        # Parameter 7 nearly follows parameter 3: a strongly correlated pair.
        g[:, 6] = g[:, 2] + dyadic(NOBS, -1, 2) / 4.0
    w = rng.integers(1, 9, size=NOBS) / 4.0
    dy = dyadic(NOBS, -16, 17)
    return g, w, dy


def solve(g, w, dy, lam=0.0):
    a = g.T @ (w[:, None] * g)
    b = g.T @ (w * dy)
    a = a.copy()
    a[np.diag_indices(NPAR)] *= 1.0 + lam
    inv = np.linalg.inv(a)
    x = inv @ b
    su = F * np.sqrt(np.diag(inv))
    d = 1.0 / np.sqrt(np.diag(inv))
    corr = inv * np.outer(d, d)
    return x, su, corr, F * F * inv


def arr(name, values, fmt="{:.17g}"):
    flat = np.asarray(values).ravel()
    body = ", ".join(fmt.format(v) for v in flat)
    return f"inline const double {name}[] = {{{body}}};\n"


out = ["// Made by tools/ref/normal_equations.py (numpy " + np.__version__ + "); do not edit.\n",
       "#pragma once\n\n",
       f"constexpr int RefNPar = {NPAR};\nconstexpr int RefNObs = {NOBS};\n",
       f"constexpr float RefF = {F!r}f;\nconstexpr float RefLambda = {LAMBDA!r}f;\n\n"]
for tag, collinear in (("Plain", False), ("Collinear", True)):
    g, w, dy = problem(collinear)
    out.append(arr(f"Ref{tag}G", g, "{:.6f}"))
    out.append(arr(f"Ref{tag}W", w, "{:.4f}"))
    out.append(arr(f"Ref{tag}Dy", dy, "{:.4f}"))
    x, su, corr, cov = solve(g, w, dy)
    out.append(arr(f"Ref{tag}X", x))
    out.append(arr(f"Ref{tag}Su", su))
    out.append(arr(f"Ref{tag}Corr", corr))
    out.append(arr(f"Ref{tag}Cov", cov))
    x, su, corr, cov = solve(g, w, dy, LAMBDA)
    out.append(arr(f"Ref{tag}MarqX", x))
    out.append(arr(f"Ref{tag}MarqSu", su))
    out.append(arr(f"Ref{tag}MarqCorr", corr))
    # The driver's step back doubles the factor ("reddynam" 2).
    x, su, corr, cov = solve(g, w, dy, 2.0 * LAMBDA)
    out.append(arr(f"Ref{tag}Marq2X", x))
    out.append(arr(f"Ref{tag}Marq2Su", su))
    out.append("\n")
open("tests/refine/solve/normalequations_ref.h", "w").write("".join(out))
