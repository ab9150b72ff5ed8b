#!/usr/bin/python3
"""f' and f'' by xraylib (Fi, -Fii at E = 12.39852 / lambda keV) for the SHELX imports with CELL
wavelengths that are no tube's mean (0.71 A, 1.0 A, Cu K-alpha1 1.54056 A).
Run: /usr/bin/python3 tools/ref/shelx_anom_xraylib.py > tests/data/ref/shelx_anom_xraylib.txt"""
import xraylib

print("# element lambda(A) f' f''; xraylib %s" % xraylib.__version__)
for el in ("C", "N", "O", "F", "S", "Fe"):
    z = xraylib.SymbolToAtomicNumber(el)
    for lam in (0.71, 1.0, 1.54056):
        e = 12.39852 / lam
        print("%s %.5f %.5f %.5f" % (el, lam, xraylib.Fi(z, e), -xraylib.Fii(z, e)))
