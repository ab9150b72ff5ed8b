#!/usr/bin/python3
"""Reference data of the superspace step of the space-group test: (3+1)-dimensional
reflections h k l m (|h|, |k|, |l| <= 3, m = -1, 0, 1) of a monoclinic cell with q = (a, 0, g)
and unique axis b, their absences written by hand:

  P2/m(a0g)0s  satellites h0lm with m odd absent;
  P2/m(a0g)00  nothing absent;
  none         main reflections only (no satellites measured).

Intensities as in sgtest_cctbx.py (the same generator, Wilson I of mean 3000, sig =
sqrt(I + 100), an absent reflection sig 10 and |I| < 0.9 sig), rounded to 0.1.
Writes tests/data/datred/sgtest_ssg.txt: per set "set name n", then n lines h k l m I sig.
Run:  /usr/bin/python3 tools/ref/sgtest_ssg.py
"""
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data", "datred")


class Lcg:
    def __init__(self, seed):
        self.x = seed

    def u(self):
        self.x = (self.x * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.x >> 11) / float(1 << 53)


def round1(x):
    return math.floor(x * 10.0 + 0.5) / 10.0


def simulate(name, seed, absent, satellites=True):
    g = Lcg(seed)
    lines = []
    for h in range(-3, 4):
        for k in range(-3, 4):
            for l in range(-3, 4):
                for m in (-1, 0, 1) if satellites else (0,):
                    if (h, k, l, m) == (0, 0, 0, 0):
                        continue
                    if absent(h, k, l, m):
                        s = 10.0
                        i = 0.9 * s * (2.0 * g.u() - 1.0)
                    else:
                        i = -3000.0 * math.log(1.0 - g.u())
                        s = math.sqrt(i + 100.0)
                    lines.append("%d %d %d %d %.1f %.1f" % (h, k, l, m, round1(i), round1(s)))
    return ["set %s %d" % (name, len(lines))] + lines


def main():
    out = []
    out += simulate("P2/m(a0g)0s", 1, lambda h, k, l, m: k == 0 and m % 2 != 0)
    out += simulate("P2/m(a0g)00", 2, lambda h, k, l, m: False)
    out += simulate("none", 3, lambda h, k, l, m: False, satellites=False)
    with open(os.path.join(OUT, "sgtest_ssg.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
