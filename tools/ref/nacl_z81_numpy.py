#!/usr/bin/python3
"""Reads back with numpy the .z81 map that the box search of the tests writes for NaCl of
spherical ions (direct access, 4-byte words, records of max(Nx Ny, 36) words: the 36-word
header, the sections, the extremes, the atom count and the atom records), and computes on the
grid of its header the inverse-gradient map 1000/(1 + |grad rho|) of the same model
(nacl_topology_numpy.py, every ion within the density cutoff of 4 A of a point). Prints what
it read and how far the sections are from the values as comment lines, then the grid and the
values (first axis fastest), which the test compares with the map it writes.

Run:  /usr/bin/python3 tools/ref/nacl_z81_numpy.py nacl.z81 > tests/data/contour/nacl_z81_numpy.txt
"""
import os
import sys

import numpy as np

sys.dont_write_bytecode = True
sys.argv, args = sys.argv[:1] + ["."], sys.argv[1:]
here = os.path.dirname(os.path.abspath(__file__))
source = open(os.path.join(here, "nacl_topology_numpy.py")).read().replace("\nmain()\n", "\n")
model = {}
exec(compile(source, "nacl_topology_numpy.py", "exec"), model)

def expected(nx, first, step):
    tables = model["blocks"](os.path.join(here, "..", "..", "source", "data", "wavef.dat"))
    values = np.zeros((nx[2], nx[1], nx[0]))  # z, y, x
    for k in range(nx[2]):
        for j in range(nx[1]):
            for i in range(nx[0]):
                f = np.array([first[0] + i * step[0], first[1] + j * step[1], first[2] + k * step[2]])
                g = model["density"](tables, f * model["A"])[1]
                values[k, j, i] = 1000.0 / (1.0 + np.sqrt((g * g).sum()))
    return values


def readback(path):
    head = np.fromfile(path, dtype="<i4", count=36)
    words = max(int(head[6]), 36)
    raw = np.fromfile(path, dtype="<i4")
    real = raw.view("<f4")
    rec = lambda r: slice((r - 1) * words, r * words)
    head = raw[rec(1)]
    nx, npts, nsec = list(head[0:6]), head[6], head[7]
    limits = real[rec(1)][8:20]
    steps = real[rec(1)][20:26]
    axes, maptype = list(head[26:32]), head[32]
    sections = np.array([real[rec(k + 2)][:npts].reshape(nx[1], nx[0]) for k in range(nsec)])
    extremes = real[rec(nsec + 2)][:2]
    natoms = raw[rec(nsec + 3)][0]
    print("# read back from %s with numpy:" % os.path.basename(path))
    print("#   Nx %s, points per section %d, sections %d, axes %s, map type %d" % (nx, npts, nsec, axes, maptype))
    print("#   limits %s, steps %s" % (" ".join("%.3f" % v for v in limits[:6]),
                                         " ".join("%.3f" % v for v in steps[:3])))
    print("#   max %.4f min %.4f (of the sections %.4f %.4f), %d density atoms" %
          (extremes[0], extremes[1], sections.max(), sections.min(), natoms))
    first = [limits[0], limits[2], limits[4]]
    values = expected(nx, first, steps)
    diff = np.abs(sections - values)
    print("#   largest difference from the values below %.4f, relative %.2e" %
          (diff.max(), (diff / np.maximum(values, 1.0)).max()))
    return nx, first, steps, values


def main():
    nx, first, steps, values = readback(args[0])
    print("# Nx, Ny, Nz, the first point and the steps; then 1000/(1 + |grad rho|), x fastest")
    print("%d %d %d %.6f %.6f %.6f %.6f %.6f %.6f" % tuple(nx[:3] + list(first) + list(steps[:3])))
    flat = values.reshape(-1)
    for i in range(0, flat.size, 8):
        print(" ".join("%.4f" % v for v in flat[i:i + 8]))


main()
