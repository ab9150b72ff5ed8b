#!/usr/bin/python3
"""Reference of the decay and Lp correction: writes tests/data/decay300.m95 (an import head,
3 standards measured 40 times each with linear decay and 1 % noise, one of their measurements
disabled, 300 ordinary reflections of which every 23rd is disabled, in the order of their
measuring times) and tests/data/decay300_ref.txt: for each decay model (1 linear, 2
exponential, 3 step-like, 4 none) the "standards:" line and CorrLp95 of every enabled
ordinary record, from numpy: least squares of I (ln I for model 2) against t per standard,
I(t) = a (1 + b t) or a exp(b t), the polyline of the measurements for model 3 (extrapolated
at both ends), S = sum over the standards, F = 10000 * 3 / S, and the Lp without a
monochromator, CorrLp95 = F sin 2theta / P with P = (1 + cos^2 2theta) / 2; without decay
the line counts no standards.
Run: /usr/bin/python3 tools/ref/decay300_numpy.py
"""
import math
import numpy as np

STD = [((1, -2, 3), 6000.0, 10.5), ((0, 0, 4), 2500.0, 12.25), ((2, 2, 0), 9000.0, 15.0)]


def fe(v):
    """Fortran e15.6: 0.dddddd E+ee."""
    if v == 0:
        m, e = 0.0, 0
    else:
        e = math.floor(math.log10(abs(v))) + 1
        m = v / 10.0 ** e
        if round(abs(m), 6) >= 1.0:
            m /= 10.0
            e += 1
    s = "%.6f" % abs(m)
    s = ("-" if v < 0 else "") + s + "E%+03d" % e
    return "%15s" % s


def record(no, hkl, th, ri, rs, t, flag, corrlp=0.777):
    l1 = "%6d%4d%4d%4d" % ((no,) + hkl) + "".join("%7.2f" % a for a in (0.0, 0.0, th, th))
    l1 += fe(ri) + fe(rs) + "%10.3f" % t + "%2d%2d" % (flag, 1)
    l2 = fe(corrlp) + fe(1.0) + "".join("%8.4f" % x for x in [0.0] * 8)
    return l1 + "\n" + l2 + "\n"


def main():
    rng = np.random.default_rng(300)
    recs = []   # (t, kind, payload)
    for k, (hkl, i0, th) in enumerate(STD):
        for j in range(40):
            t = 100.0 * j + 7.0 * k
            ri = round(i0 * (1.0 - 2.5e-5 * t) * (1.0 + 0.01 * rng.standard_normal()), 1)
            recs.append((t, "std", (k, hkl, th, ri, 1)))
    recs.append((1203.0, "std", (0, STD[0][0], STD[0][2], 99999.0, -1)))
    for n in range(1, 301):
        t = 4000.0 * (n - 0.5) / 300.0
        hkl = (n % 7 - 3, n % 5, n % 11)
        th = round(float(rng.uniform(3.0, 35.0)), 2)
        recs.append((t, "ord", (n, hkl, th, 500.0 + n, -1 if n % 23 == 0 else 1)))
    recs.sort(key=lambda r: r[0])
    head = "import_report_begin\nimported from decay300.dat by tools/ref/decay300_numpy.py\nimport_report_end\n"
    text = head
    meas = [[] for _ in STD]
    ordinary = []
    for t, kind, p in recs:
        if kind == "std":
            k, hkl, th, ri, flag = p
            text += record(-(k + 1), hkl, th, ri, 3.0, t, flag)
            if flag > 0:
                meas[k].append((t, ri))
        else:
            n, hkl, th, ri, flag = p
            text += record(n, hkl, th, ri, 3.0, t, flag)
            ordinary.append((n, t, th, flag))
    open("tests/data/decay300.m95", "w").write(text)

    out = ["# record number, CorrLp95 for models 1 2 3 4 (enabled ordinary records)"]
    corr = {}
    lines = []
    for model in (1, 2, 3, 4):
        fits = []
        for m in meas:
            t = np.array([x[0] for x in m])
            y = np.array([x[1] for x in m])
            if model == 2:
                b, a = np.polyfit(t, np.log(y), 1)
                fits.append(lambda tt, a=math.exp(a), b=b: a * math.exp(b * tt))
            elif model == 3:
                def poly(tt, t=t, y=y):
                    m = min(max(int(np.searchsorted(t, tt, side="right")), 1), len(t) - 1)
                    return y[m - 1] + (tt - t[m - 1]) * (y[m] - y[m - 1]) / (t[m] - t[m - 1])
                fits.append(poly)
            else:
                b, a = np.polyfit(t, y, 1)
                fits.append(lambda tt, a=a, b=b / a: a * (1.0 + b * tt))
        svals = []
        for n, t, th, flag in ordinary:
            if flag < 0:
                continue
            f = 1.0
            if model != 4:
                s = sum(fit(t) for fit in fits)
                svals.append(s)
                f = 10000.0 * len(STD) / s
            x = math.radians(th)
            p = (1.0 + math.cos(2 * x) ** 2) / 2.0
            corr.setdefault(n, []).append(f * math.sin(2 * x) / p)
        if svals:
            mean = np.mean(svals)
            d = 100.0 * max(max(svals) - mean, mean - min(svals)) / mean
            line = "standards: %2d%6.1f" % (len(STD), d) + "".join("%4d%4d%4d" % s[0] for s in STD)
        else:  # no decay: no standards counted
            line = "standards:  0   0.0"
        lines.append(line)
    for model, line in zip((1, 2, 3, 4), lines):
        out.append("line %d %s" % (model, line))
    for n in sorted(corr):
        out.append("%d %s" % (n, " ".join("%.8e" % v for v in corr[n])))
    open("tests/data/decay300_ref.txt", "w").write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
