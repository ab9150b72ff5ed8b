#!/usr/bin/python3
"""ASCII picture of the density along a 3-point curve, written independently of the program.

The map (tests of the curve tool): 11 x 11 points from 0 with steps 0.1 along a and b,
section 1 D = 1 + 80 x + 5 y (fractional), so bilinear interpolation is exact. The cell is
that of tests/data/contour/pm1 (a 5.1, b 6.2, gamma 102 degrees); the distance along the
curve is measured in the picture plane, |a dx + b dy|. Samples: 101 per segment, the ends
shared. Layout: the title, per segment its number and end points, then per segment its
begin line, the 101 x values and the 101 density values two to a line, its end line.
"""
import math

a, b, gamma = 5.1, 6.2, math.radians(102.0)
points = [[0.1, 0.2, 0.0], [0.7, 0.2, 0.0], [0.7, 0.8, 0.0]]
suffix = {1: "st", 2: "nd", 3: "rd"}


def picture(p):
    return [a * p[0] + b * math.cos(gamma) * p[1], b * math.sin(gamma) * p[1]]


def f15(values):
    out = []
    for k in range(0, len(values), 2):
        out.append("".join("%15.6f" % v for v in values[k:k + 2]))
    return out


# The system writes its records without trailing blanks.
lines = ["# density curve"]
n = len(points)
for i in range(n - 1):
    lines.append("# %2d%s segment" % (i + 1, suffix[i + 1]))
    lines.append("# from : " + "".join("%10.6f" % v for v in points[i]))
    lines.append("# to   : " + "".join("%10.6f" % v for v in points[i + 1]))
start = 0.0
for i in range(n - 1):
    t = [j / 100.0 for j in range(101)]
    p = [[points[i][k] + tj * (points[i + 1][k] - points[i][k]) for k in range(2)] for tj in t]
    u, v = picture(points[i + 1]), picture(points[i])
    length = math.hypot(u[0] - v[0], u[1] - v[1])
    x = [start + tj * length for tj in t]
    d = [1.0 + 80.0 * q[0] + 5.0 * q[1] for q in p]
    lines.append("# begin of %2d%s segment" % (i + 1, suffix[i + 1]))
    lines += f15(x + d)
    lines.append("# end   of %2d%s segment" % (i + 1, suffix[i + 1]))
    start += length
lines += ["# end of curve", "# end of file"]
with open("tests/data/contour/pcurves_density.asc", "w") as f:
    f.write("\n".join(lines) + "\n")
