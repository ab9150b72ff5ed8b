#!/usr/bin/python3
# Writes the .m41 fixtures from their values with an independent formatter of the value
# lines: F9.D with D = 6 - e (e the decimal exponent) limited to 0..6, keys from column 61.
# Output: tests/data/m41/*.m41
import math
import os
import sys

out = sys.argv[1] if len(sys.argv) > 1 else "tests/data/m41"

def f9(v):
    d = 6 if v == 0 else min(6, max(0, 6 - math.floor(math.log10(abs(v)))))
    return "%9.*f" % (d, v)

def group(vals, keys):
    lines = []
    for i in range(0, len(vals), 6):
        s = "".join(f9(v) for v in vals[i:i + 6])
        lines.append(s.ljust(60) + "".join(str(k) for k in keys[i:i + 6]))
    return lines

def params(p):
    L = ["# Shift parameters - zero, sycos, sysin"] + group([0.012, -0.5, 0.0], [1, 0, 0])
    L += ["# Background parameters"] + group([120.5, -3.25, 0.75], [1, 1, 1])
    for name, ph in p:
        if len(p) > 1:
            L.append("### phase " + name)
        L += ["# Cell parameters - a,b,c,alpha,beta,gamma"] + group(ph["cell"], [1, 0, 0, 0, 0, 0])
        if ph.get("q"):
            L.append("# Modulation vector(s)")
            for q in ph["q"]:
                L += group(q, [0, 1, 0])
        for title, key in (("# Gaussian parameters - U,V,W,P", "g"), ("# Lorentzian parameters - X,Xe/Xs,Y,Ye", "l"),
                           ("# Strain parameters", "s"), ("# Asymmetry parameters", "a"), ("# Preferred orientation", "p")):
            if key in ph:
                L += [title] + group(ph[key], [1] * len(ph[key]))
    return L

alpha = dict(cell=[5.4321, 5.4321, 12.5, 90, 90, 120], g=[0.001, -0.002, 0.0035, 0],
             l=[1.5, 0, 2.25, 0, 0.5], s=[0.01 * (i + 1) for i in range(15)],
             a=[0.1, 0.2, -0.3, 0.04, 0.005], p=[0.95, 0])
beta = dict(cell=[4.1, 4.2, 10.5, 90, 95.25, 90], q=[[0.5, -0.125, 0.25], [0, 0.333, 0]],
            g=[0.01, 0, 5, 0], a=[0.1, 0.2, 0.3, 0.4])
head = """bckgtype 1 bckgnum 3 manbckg 0 wtlebail 1 rough 0
absor 1 mir 0.5
skipfrto 10 12.5
!skipfrto 30 32
phase alpha
proffun 3 asymm 502 strain 2 cutoff 8
prefor 1 prefsum 2
dirpref 1 1 0
skipfrdl 0
phase beta
proffun 1 asymm 402 strain 0 cutoff 12.5
skipfrdl 1
satfrmod 0
maxsat 1 2
end
""" + "*" * 79
# The same keywords in another order, several on a line, with comments and a stray word.
shuffled = """# powder options
wtlebail 1 mir 0.5 manbckg 0 absor 1 bckgnum 3
  rough 0 bckgtype 1 skipfrto 10 12.5
!skipfrto 30 32
-- a dash line
phase alpha
cutoff 8 proffun 3 dirpref 1 1 0
!strain 2 asymm 502
prefsum 2 something prefor 1 skipfrdl 0
phase beta
maxsat 1 2 skipfrdl 1 satfrmod 0 ! the rest is a comment proffun 2
asymm 2 cutoff 12.5
END
""" + "*" * 79
body = params([("alpha", alpha), ("beta", beta)])
def save(name, text):
    with open(os.path.join(out, name), "w", newline="\n") as f:
        f.write(text)
save("twophase.m41", "\n".join([head] + body) + "\n")
save("shuffled.m41", "\n".join([shuffled] + body) + "\n")
