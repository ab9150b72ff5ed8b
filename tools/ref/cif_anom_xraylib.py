#!/usr/bin/python3
"""f' and f'' by xraylib (Fi, -Fii at E = 12.39852 / lambda keV) for the CIF imports at
wavelengths that are no tube's mean (Cu K-alpha1, 0.71 A).
Run: /usr/bin/python3 tools/ref/cif_anom_xraylib.py > tests/data/ref/cif_anom_xraylib.txt"""
import xraylib

print("# element lambda(A) f' f''; xraylib %s" % xraylib.__version__)
for el in ("Zn", "O"):
    z = xraylib.SymbolToAtomicNumber(el)
    for lam in (1.54056, 0.71):
        e = 12.39852 / lam
        print("%s %.5f %.5f %.5f" % (el, lam, xraylib.Fi(z, e), -xraylib.Fii(z, e)))
