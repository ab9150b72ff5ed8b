#!/usr/bin/python3
"""Reference density and linear absorption coefficient of NaCl (a = 5.6402 A, Z = 4) at Mo
K-alpha (mean 0.71073 A) for the Radiation page's test: xraylib atomic weights and CSb_Total.
Line: weight density(g/cm3) mu(1/mm).

Run:  /usr/bin/python3 tools/ref/radiation_nacl.py > tests/data/ref/radiation_nacl.txt
"""
import xraylib

e = 12.39852 / 0.71073
v = 5.6402 ** 3
w = xraylib.AtomicWeight(11) + xraylib.AtomicWeight(17)
s = xraylib.CSb_Total(11, e) + xraylib.CSb_Total(17, e)
print("%.4f %.5f %.5f" % (w, 1.66 * 4 * w / v, 0.1 * s * 4 / v))
