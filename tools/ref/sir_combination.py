#!/usr/bin/python3
"""Hand reference of the satellite combination of the structure-solution input: the reflections
of SirInput.SatellitesCombineWithTheirMainReflections (tests/exchange/runsir_test.cpp) over the
four operators of P222(00g)000 (tests/data/m50/modulated.m50), written as the test expects them.
Each satellite is carried by every operator (h R over all four indices); the first main
reflection with those h, k, l gets max(I, 0) and sigma^2.  Without an implied centre no -h.
Run: /usr/bin/python3 tools/ref/sir_combination.py"""
import math

ops = [(1, 1, 1, 1), (-1, -1, 1, 1), (1, -1, -1, -1), (-1, 1, -1, -1)]  # diagonal rotations
refl = [((1, 0, 0, 0), 100.0, 3.0), ((0, 1, 0, 0), 50.0, 2.0), ((1, 0, 0, 1), 10.0, 1.0),
        ((0, 1, 0, -1), -5.0, 2.0), ((0, 0, 1, 0), 20.0, 1.0)]
mains = [[h[:3], i, s * s] for h, i, s in refl if h[3] == 0]
for h, i, s in refl:
    if h[3] == 0:
        continue
    for r in ops:
        hs = tuple(a * b for a, b in zip(h, r))[:3]
        for m in mains:
            if m[0] == hs:
                m[1] += max(i, 0.0)
                m[2] += s * s
                break
for h, i, s2 in mains:
    print("%4d%4d%4d%10.1f%10.1f" % (h + (i, math.sqrt(s2))))
