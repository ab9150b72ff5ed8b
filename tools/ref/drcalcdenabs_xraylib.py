#!/usr/bin/python3
"""Reference formula mass, density and linear absorption coefficient of quartz, Si1 O2 with
Z = 3 in a = 4.9134, c = 5.4052 A (hexagonal), for the Mo tube (mean K-alpha 0.71073 A):
weights of gemmi, total cross-sections of xraylib at E = 12.39852 / lambda keV,
mu = Z sum n sigma / V (barn / A^3 = 0.1 / mm), density = Z M / (N_A V).
Run: /usr/bin/python3 tools/ref/drcalcdenabs_xraylib.py > tests/data/drcalcdenabs_xraylib.txt
"""
import math
import gemmi
import xraylib

A, C, Z, LAM = 4.9134, 5.4052, 3, 0.71073
FORMULA = [("Si", 1), ("O", 2)]


def main():
    v = A * A * C * math.sin(math.radians(120.0))
    mass = sum(gemmi.Element(el).weight * n for el, n in FORMULA)
    e = 12.39852 / LAM
    mu = Z * sum(n * xraylib.CSb_Total(xraylib.SymbolToAtomicNumber(el), e) for el, n in FORMULA) / v * 0.1
    density = Z * mass / (6.02214076e23 * v * 1e-24)
    print("# gemmi %s, xraylib %s; cell volume %.4f A^3" % (gemmi.__version__, xraylib.__version__, v))
    print("mass %.4f" % mass)
    print("density %.5f" % density)
    print("mu %.5f" % mu)


main()
