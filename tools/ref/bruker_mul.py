#!/usr/bin/python3
"""A small Bruker .mul file of integrated reflections in its fixed columns, and the six display
lines the search shows for each hit, composed here from the column layout with Python's own
formatting.

Columns: 3I4 h k l, 2F8.0 x1 x2, I4 run, 51X, observed 2F7.2 F8.2, predicted 2F7.2 F8.2, 18X,
2F7.2 A1 A2, I2 scan axis, 74X, 2F8.3 A3 A4, I4 overlap flag.

The file holds: comments, (1 2 3) twice (the first overlapping its predecessor, the second
overlapping its successor), a line too short for the columns and one with a letter in a
number, and at the end (4 0 -2) with a negative flag and no record after it.

Run:  /usr/bin/python3 tools/ref/bruker_mul.py
      (writes tests/data/diffractometer/frames_12.mul and tests/data/ref/bruker_mul.txt)
"""
import numpy as np

rng = np.random.default_rng(5)


def record(h, x, run, obs, pred, a12, axis, a34, flag):
    s = "%4d%4d%4d" % tuple(h) + "%8.0f%8.0f" % tuple(x) + "%4d" % run + " " * 51
    s += "%7.2f%7.2f%8.2f" % tuple(obs) + "%7.2f%7.2f%8.2f" % tuple(pred) + " " * 18
    s += "%7.2f%7.2f" % tuple(a12) + "%2d" % axis + " " * 74 + "%8.3f%8.3f" % tuple(a34) + "%4d" % flag
    assert len(s) == 255
    return s


def refl(h, run, frame, axis, flag):
    x = rng.uniform(100, 9000, 2).round()
    obs = list(np.round([rng.uniform(10, 500), rng.uniform(10, 500), frame], 2))
    pred = list(np.round([obs[0] + 0.3, obs[1] - 0.2, frame + 0.1], 2))
    a12 = rng.uniform(-60, 60, 2).round(2)
    a34 = rng.uniform(-170, 170, 2).round(3)
    return dict(h=h, x=x, run=run, obs=obs, pred=pred, a12=a12, axis=axis, a34=a34, flag=flag)


recs = [
    refl((2, 0, 0), 1, 4.2, 2, -1),     # overlaps the next one
    refl((1, 2, 3), 3, 27.6, 2, 0),     # first hit: partner the record before
    refl((0, 1, 1), 3, 28.4, 3, 0),
    refl((1, 2, 3), 12, 105.49, 3, -2),  # second hit: partner the record after
    refl((-1, 1, 0), 12, 106.0, 3, 0),
    refl((4, 0, -2), 2, 9.5, 2, -1),    # last record, overlapping: never shown
]
lines = ["! frames of a test crystal", "!  h   k   l"]
for i, r in enumerate(recs):
    lines.append(record(r["h"], r["x"], r["run"], r["obs"], r["pred"], r["a12"], r["axis"], r["a34"], r["flag"]))
    if i == 2:
        lines.append("   1   2   3   short line")
        bad = record((1, 2, 3), r["x"], 3, r["obs"], r["pred"], r["a12"], 2, r["a34"], 0)
        lines.append(bad[:90] + "x" + bad[91:])
open("tests/data/diffractometer/frames_12.mul", "w").write("\n".join(lines) + "\n")


def six(r, partner, base):
    axis = "omega" if r["axis"] == 2 else "phi"
    head = lambda p: "%4d%4d%4d%10.2f%10.2f" % (tuple(p["h"]) + tuple(p["x"]))
    out = ["Reflection:" + head(r) + " " + axis + "%3d" % r["flag"]]
    out.append("Ovelaped  :" + head(partner) + " " + axis + "%3d" % partner["flag"] if partner else
               "Ovelaped  : --- --- ---")
    a1, a2 = r["a12"]
    a3, a4 = r["a34"]
    mid = (a2, a4) if r["axis"] == 2 else (a4, a2)
    out.append("Angles    :" + "%9.3f%9.3f%9.3f%9.3f" % (a1, mid[0], mid[1], a3))
    out.append("Observed  :" + "%9.3f%9.3f%9.3f" % tuple(r["obs"]) + "%4d" % r["run"])
    out.append("Predicted :" + "%9.3f%9.3f%9.3f" % tuple(r["pred"]))
    frame = int(np.floor(r["obs"][2] + 0.5))
    out.append("File      :" + base + ("_%2d_%4d.sfrm" % (r["run"], frame)).replace(" ", "0"))
    return out


with open("tests/data/ref/bruker_mul.txt", "w") as f:
    f.write("# the six lines of the first and the second hit of (1 2 3) in frames_12.mul\n")
    for line in six(recs[1], recs[0], "frames") + six(recs[3], recs[4], "frames"):
        f.write(line + "\n")
