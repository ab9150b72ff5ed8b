#!/usr/bin/python3
"""Case lists for the reference tables of the formatted-record writer and reader.

Writes format_write_cases.txt and format_read_cases.txt into the directory given as the
first argument. The cases are random (seeded, so the lists are reproducible) plus
hand-picked edge cases; gfortran then writes and reads them (format_write.f90,
format_read.f90).

Case layout (both lists): "@ id slen [nrec]", the format, [the records as "[text]"],
then the slots in use: their number, then slot and count of each (the 60 slots are integer,
real(4), real(8), character, logical, twelve times over),
then, for the write list, the values of each non-empty slot: integers in decimal, reals as
their bit patterns (int32, int64), strings as "[text]" one a line, logicals as T/F.
"""
import math
import os
import random
import re
import struct
import sys

KINDS = "IRDSL"
NSLOT = 60
MAXN = 40


def f32bits(x):
    return struct.unpack("<i", struct.pack("<f", x))[0]


def f64bits(x):
    return struct.unpack("<q", struct.pack("<d", x))[0]


def to_f32(x):
    try:
        return struct.unpack("<f", struct.pack("<f", x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def slots(kinds):
    """Counts per slot for a sequence of item kinds, or None when it does not fit."""
    cnt = [0] * NSLOT
    order = []  # (slot, index in kinds)
    s = 0
    k = 0
    while k < len(kinds):
        kind = kinds[k]
        run = 1
        while k + run < len(kinds) and kinds[k + run] == kind:
            run += 1
        while s < NSLOT and KINDS[s % 5] != kind:
            s += 1
        if s >= NSLOT or run > MAXN:
            return None
        cnt[s] = run
        s += 1
        k += run
    return cnt


def slot_line(cnt):
    """The non-empty slots: their number, then slot (1-based) and count of each."""
    used = [(s + 1, c) for s, c in enumerate(cnt) if c]
    return " ".join([str(len(used))] + ["%d %d" % u for u in used])


# ---- formats as trees ------------------------------------------------------------------

def render(nodes, rng, blanks=False):
    parts = []
    for n in nodes:
        t = n[0]
        if t == "d":
            _, code, w, d, e, rep = n
            s = (str(rep) if rep > 1 else "") + code
            if w is not None:
                s += str(w)
            if d is not None:
                s += "." + str(d)
            if e is not None:
                s += "e" + str(e)
        elif t == "x":
            s = str(n[1]) + "x"
        elif t == "t":
            s = n[1] + str(n[2])
        elif t == "lit":
            q = rng.choice("'\"")
            s = q + n[1].replace(q, q + q) + q
        elif t == "slash":
            s = (str(n[1]) if n[1] > 1 else "") + "/"
        elif t == "group":
            s = (str(n[1]) if n[1] > 1 else "") + render(n[2], rng, blanks)
        parts.append(s)
    text = "(" + ",".join(parts) + ")"
    if rng.random() < 0.3:
        text = "".join(c.upper() if c.isalpha() and rng.random() < 0.5 else c for c in text)
    if blanks:
        # a blank after a descriptor letter, as in "f 9.1"
        out = []
        quote = None
        for c in text:
            out.append(c)
            if quote:
                if c == quote:
                    quote = None
            elif c in "'\"":
                quote = c
            elif c.isalpha() and rng.random() < 0.3:
                out.append(" ")
        text = "".join(out)
    return text


def expand(nodes):
    seq = []
    for n in nodes:
        if n[0] == "d":
            seq += [n[1].upper()] * n[5]
        elif n[0] == "group":
            seq += expand(n[2]) * n[1]
    return seq


def item_codes(nodes, nitems):
    """Descriptor letters of nitems items, reversion going back to the last outer group."""
    first = expand(nodes)
    rev = first
    for k, n in enumerate(nodes):
        if n[0] == "group":
            rev = expand(nodes[k:])
    seq = list(first)
    while len(seq) < nitems and rev:
        seq += rev
    return seq[:nitems]


def kind_for(code, rng):
    if code in "IZ":
        return "I"
    if code in "FE":
        return rng.choice("RD")
    if code == "A":
        return "S"
    if code == "L":
        return "L"
    return rng.choice("IRDSL")  # G takes every kind


# ---- values ---------------------------------------------------------------------------

def rand_int(rng):
    r = rng.random()
    if r < 0.35:
        return rng.randint(-999, 9999)
    if r < 0.55:
        k = rng.randint(1, 9)
        return rng.choice([10**k - 1, 10**k, -(10 ** (k - 1)), -(10**k - 1)])
    if r < 0.75:
        return rng.randint(-2**31, 2**31 - 1)
    return rng.choice([0, -1, 1, 2**31 - 1, -2**31, 255, 4095, 65535, -65536])


def rand_real(rng, double):
    r = rng.random()
    if r < 0.08:
        return rng.choice([0.0, -0.0])
    if r < 0.25:
        # exact ties of binary fractions and values at rounding boundaries
        return rng.choice([0.125, 0.375, 2.5, 0.5, 1.5, -0.125, -2.5, 0.0625, 0.03125, 9.9996, 0.99995,
                           99.995, 999.95, 0.049, -0.04, 0.0999, 0.09995, 9999.5, 99999.0, 1e5, 1e6,
                           123456.789, 1.0, -1.0, 10.0, 100.0, 0.1, 0.01, 1e-5])
    if r < 0.28:
        return rng.choice([math.inf, -math.inf, math.nan])
    if r < 0.33 and double:
        return rng.choice([1e-100, 1e100, 1e-300, 1e300, 5e-324, 1e-309, 1.7976931348623157e308, -1e200])
    if r < 0.45:
        return rng.randint(-99999, 99999) / rng.choice([1, 10, 100, 1000, 10000])
    mag = rng.uniform(-12, 12) if not double else rng.uniform(-20, 20)
    x = math.copysign(10**mag, rng.choice([-1, 1]))
    return x


def rand_str(rng, n):
    alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-+.()"
    return "".join(rng.choice(alphabet) for _ in range(n))


# ---- writer cases ---------------------------------------------------------------------

SYSTEM_WRITE_FORMATS = [
    "(3i4,2f9.1,3i2,8f8.4, e15.6)", "(6i4,2f9.1,3i2,f9.6)", "(i6,3i4,4f7.2,2e15.6,f10.3,2i2/2e15.6,8f8.4)",
    "(3i4,i4,13e12.5)", "(6i4,f5.0,i4,2(2f10.4,e15.6))", "(a80)", "(3i4,2f8.2,i4,6f8.5)", "(i15)",
    "(f10.4)", "(6i4)", "(3i3,1x,a8,1x,a40,3(1x,a20))", "(2i5)", "(126('-'))",
    "(i6,3i4,4f7.2,2f9.1,f10.3,2i2/2e15.6,7f8.4)", "(f8.4,f10.0,f8.0,i4)", "(f15.0)", "(f10.4,2e15.6)",
    "(6(3x,a1))", "(4(i5,2i4))", "(3i4,2f8.2,4x,6f8.5)", "(2x,12z5)", "(2x,12i5)",
    "(i5,' reflections were generated')", "(i3,'_',3i1)", "(f10.4,3e15.6,f10.4)", "(4x,2(2x,3f9.6))",
    "(44x,38('*'))", "(333a1)", "(26('*'),6x)", "(i3,2x,a8,a1,1x,a1,6f10.6,3f9.4,f6.2,'(',i3,')')",
    "(i3,'/',i3,3f8.4,f10.2,'|')", "(i3,'.',3f10.6,f12.2,i5)", "(f8.3,' with s.u.',f6.3)", "(f8.2)",
    "(f20.3)", "(f10.1,'(o-c)')", "(a256)", "(6x,' t=',f6.3)", "(6f9.6)", "(6f10.4,4i10)",
    "(5x,a1,'(min) = ',i4,',',a1,'(max) = ',i4)", "(4x,i2)", "(4a32)",
    "(44x,'** Coordination for atom : ',a8,' **')", "(4('   h   k   l      I    sig(I)   ')/)",
    "(3i4,f11.6,i4)", "(3i4,f 9.1,f 6.1,a4)", "(3i4,5f10.2,2x,a4)", "(3i4,2f15.4)", "(3f8.3,f9.4)",
    "(35x,2f10.7)", "(2x,f5.3)", "(2(i5,'x'),i5,'=',i8)", "(16x,2f5.2,10x,i2,6x,f6.3,6x,i2)",
    "(12x,4f10.2)", "(10x,'Each',i3,a2,' step will be printed')", "('t',i3,2(',',i3))",
    "('distance: ',2(a8,1x),6f9.4,' .',7x,a7)", "('angle: ',3(a8,1x),2f9.4,1x,a7,' .',7x,a7)",
    "('Distances concerning atom ',a8,/,34('='))", "('<',f9.3,',',f9.3,'>')", "('* atom ',a8,10x,'*',6x)",
    "( i4,3f14.7)", "( i4,13e12.5)", "(5i5,l5,3i5,3f8.3,f10.5)", "(a)", "(a,i5)",
]


def parse_simple(fmt):
    """A small parser of the system formats above into trees (enough for item kinds)."""
    s = fmt.replace(" ", "").lower()
    k = 1

    def lst():
        nonlocal k
        out = []
        while True:
            c = s[k]
            if c == ")":
                k += 1
                return out
            if c == ",":
                k += 1
                continue
            rep = ""
            while s[k].isdigit():
                rep += s[k]
                k += 1
            c = s[k]
            if c == "(":
                k += 1
                out.append(("group", int(rep or 1), lst()))
            elif c in "'\"":
                q = c
                k += 1
                t = ""
                while s[k] != q:
                    t += s[k]
                    k += 1
                k += 1
                out.append(("lit", t))
            elif c == "/":
                k += 1
                out.append(("slash", int(rep or 1)))
            elif c == "x":
                k += 1
                out.append(("x", int(rep or 1)))
            else:
                k += 1
                w = ""
                while k < len(s) and s[k].isdigit():
                    w += s[k]
                    k += 1
                d = None
                if s[k] == ".":
                    k += 1
                    d = ""
                    while s[k].isdigit():
                        d += s[k]
                        k += 1
                out.append(("d", c, int(w) if w else None, int(d) if d is not None else None, None, int(rep or 1)))

    return lst()


def rand_descriptor(rng, rep=1):
    code = rng.choice("iiifffeeeggazl")
    if code == "i":
        w = rng.randint(1, 12)
        m = rng.choice([None, None, rng.randint(0, w)])
        return ("d", "i", w, m, None, rep)
    if code == "z":
        w = rng.randint(1, 10)
        return ("d", "z", w, rng.choice([None, None, rng.randint(0, w)]), None, rep)
    if code == "f":
        w = rng.randint(1, 22)
        return ("d", "f", w, rng.randint(0, min(w, 12)), None, rep)
    if code in "eg":
        w = rng.randint(3, 24)
        d = rng.randint(1, min(w, 12))
        e = rng.choice([None, None, None, rng.randint(1, 4)])
        return ("d", code, w, d, e, rep)
    if code == "a":
        return ("d", "a", rng.choice([None, rng.randint(1, 16)]), None, None, rep)
    return ("d", "l", rng.randint(1, 6), None, None, rep)


def rand_control(rng, tabs):
    # gfortran misplaces a T or TL that follows an X or TR in the same record ("(i3,3x,t1,a)"
    # writes at column 4), a T after a T ("(t12,t1,i2)" writes at column 12) and a TL past the
    # start repeated ("(i8,2(tl9),a)"); a case uses either X and TR or T alone, and TL only in the
    # hand-picked cases.
    r = rng.random()
    if r < 0.5 and tabs:
        return ("t", "t", rng.randint(1, 12))
    if r < 0.35:
        return ("x", rng.randint(1, 5))
    if r < 0.5:
        return ("t", "tr", rng.randint(1, 12))
    if r < 0.8:
        return ("lit", rand_str(rng, rng.randint(0, 6)).replace("@", ""))
    return ("slash", rng.randint(1, 2))


def rand_format(rng, depth=0, tabs=None):
    if tabs is None:
        tabs = rng.random() < 0.25
    nodes = []
    for _ in range(rng.randint(1, 4)):
        r = rng.random()
        if r < 0.55:
            nodes.append(rand_descriptor(rng, rng.choice([1, 1, 1, 2, 3])))
        elif r < 0.8:
            c = rand_control(rng, tabs)
            # gfortran loses track when two position edits follow each other (also across groups)
            if c[0] in "xt" and (not nodes or nodes[-1][0] in "xtgroup"):
                c = ("lit", "<")
            nodes.append(c)
        elif depth < 2:
            nodes.append(("group", rng.randint(1, 3), rand_format(rng, depth + 1, tabs)))
    if not expand(nodes) and depth == 0:
        nodes.append(rand_descriptor(rng))
    return nodes


def value_for(kind, rng, slen):
    if kind == "I":
        return rand_int(rng)
    if kind == "R":
        return to_f32(rand_real(rng, False))
    if kind == "D":
        return rand_real(rng, True)
    if kind == "S":
        return rand_str(rng, rng.randint(0, slen)).ljust(slen)
    return rng.random() < 0.5


def write_case(out, cid, fmt, kinds, values, slen):
    # gfortran cuts a three-digit exponent to the digits of a short Ee ("(e5.1e1)" writes 1e-100 as
    # ".1E-9" where asterisks are due), so such values stay out of formats with E1 or E2
    if re.search(r"[eg] ?\d+\.\d+e ?[12](?!\d)", fmt, re.I):
        values = [1.5e-7 if k == "D" and v != 0 and math.isfinite(v) and abs(math.log10(abs(v))) > 98 else v
                  for k, v in zip(kinds, values)]
    cnt = slots(kinds)
    if cnt is None:
        return False
    out.append("@ %d %d" % (cid, slen))
    out.append(fmt)
    out.append(slot_line(cnt))
    k = 0
    for s in range(NSLOT):
        if not cnt[s]:
            continue
        vals = values[k:k + cnt[s]]
        k += cnt[s]
        kind = KINDS[s % 5]
        if kind == "I":
            out.append(" ".join(str(v) for v in vals))
        elif kind == "R":
            out.append(" ".join(str(f32bits(v)) for v in vals))
        elif kind == "D":
            out.append(" ".join(str(f64bits(v)) for v in vals))
        elif kind == "S":
            out.extend("[" + v + "]" for v in vals)
        else:
            out.append(" ".join("T" if v else "F" for v in vals))
    return True


HAND_WRITE = [
    ("(f5.2)", "R", [0.125]), ("(f5.2)", "D", [0.375]), ("(f5.1)", "R", [-0.04]), ("(f4.1)", "R", [-0.04]),
    ("(f3.1)", "R", [-0.04]), ("(f5.1)", "R", [-0.0]), ("(e12.4)", "R", [-0.0]), ("(g12.4)", "D", [-0.0]),
    ("(f20.15)", "R", [0.1]), ("(f30.25)", "R", [0.1]), ("(f40.25)", "D", [1e10]),
    ("(e10.3)", "D", [1e-100]), ("(e10.3)", "D", [1e100]), ("(e9.3)", "D", [1e100]), ("(e8.3)", "R", [0.5]),
    ("(e7.3)", "R", [0.5]), ("(e10.3e1)", "R", [1e15]), ("(e12.4e3)", "D", [1e-300]), ("(e12.4)", "D", [5e-324]),
    ("(g12.4)", "R", [0.5]), ("(g12.4)", "R", [12345.6]), ("(g12.4)", "R", [0.0]), ("(g12.4)", "D", [0.09995]),
    ("(g12.4)", "D", [9999.5]), ("(g12.4)", "D", [99999.0]), ("(g10.3)", "I", [1]), ("(g10.3)", "S", ["abc"]),
    ("(g10.3)", "L", [True]), ("(f5.0)", "R", [2.5]), ("(f5.0)", "R", [0.4]), ("(f5.0)", "R", [-0.4]),
    ("(f2.0)", "R", [0.4]), ("(f1.0)", "R", [0.4]), ("(f4.2)", "R", [0.5]), ("(f3.2)", "R", [0.5]),
    ("(f3.2)", "R", [-0.5]), ("(i5.3)", "I", [-15]), ("(i5.0)", "I", [0]), ("(i1)", "I", [-1]),
    ("(i11)", "I", [-2**31]), ("(z5)", "I", [-1]), ("(z8)", "I", [-1]), ("(z5.3)", "I", [0]), ("(z5.0)", "I", [0]),
    ("(2x,12z5)", "IIIIIIIIIIII", [0, 1, 15, 16, 255, 4095, 65535, 65536, -1, 10, 11, 12]),
    ("(i3,5x)", "I", [1]), ("(10x)", "", []), ("(a)", "", []), ("(26('*'),6x)", "", []), ("(126('-'))", "", []),
    ("(i2,t1,i1)", "II", [55, 3]), ("(t5,i1,t1,i1)", "II", [5, 3]), ("(a,t10,a,tl3,a)", "SSS", ["[", "xyz", "Q"]),
    ("(i3,tr4,i3)", "II", [1, 2]), ("(i3,tl10,i3)", "II", [1, 2]), ("(i2,/)", "I", [1]), ("(2(i2,/))", "I", [1]),
    ("('x',i2,'y')", "II", [1, 2]), ("(i3)", "III", [1, 2, 3]), ("(i3,2(i2,1x))", "IIIIIII", [1, 2, 3, 4, 5, 6, 7]),
    ("(i3,2(i2,1x),2(f5.1))", "IIIRRIIRR", [1, 2, 3, 1.5, 2.5, 4, 5, 3.5, 4.5]),
    ("(f8.3)", "RRR", [math.inf, -math.inf, math.nan]), ("(f3.3)", "R", [-math.inf]), ("(f9.3)", "R", [-math.inf]),
    ("(f2.1)", "R", [math.nan]), ("(e12.3)", "D", [math.nan]), ("(g12.3)", "D", [math.inf]),
    ("(f4.1)", "R", [math.inf]), ("(f3.0)", "R", [-math.inf]), ("(l1)", "L", [False]), ("(a3)", "S", ["abcdef"]),
    ("(a8)", "S", ["ab"]), ("(f 9.1,f 6.1)", "RR", [123.45, -0.05]), ("(3/)", "", []), ("(i3,3/,i3)", "II", [1, 2]),
    ("(e15.6)", "R", [1.0]), ("(e15.6)", "D", [-123456.5]), ("(f15.6)", "D", [1e20]), ("(f10.4)", "D", [-1e-9]),
    ("(g15.6)", "D", [1e-1]), ("(g15.6)", "D", [0.099999949]), ("(g15.6)", "D", [999999.5]), ("(g8.3)", "D", [1234.0]),
    ("(g9.3)", "D", [-0.001]), ("(g6.1)", "D", [0.5]), ("(g5.1)", "D", [9.5]), ("(g12.4e3)", "D", [1e-200]),
]


def writer_cases():
    rng = random.Random(2000)
    out = []
    cid = 0

    def add(fmt, kinds, values, slen):
        nonlocal cid
        if write_case(out, cid + 1, fmt, kinds, values, slen):
            cid += 1

    for fmt, kinds, vals in HAND_WRITE:
        slen = max([len(v) for v in vals if isinstance(v, str)] + [1])
        vals = [v.ljust(slen) if isinstance(v, str) else (to_f32(v) if k == "R" else v) for v, k in zip(vals, kinds)]
        add(fmt, kinds, vals, slen)
    # deliberate kind mismatches and items without descriptors (gfortran's extensions that
    # write integers under A and L and reals under Z are left out)
    for fmt, kinds, vals in [("(i5)", "R", [1.0]), ("(f8.2)", "I", [1]), ("('abc')", "I", [1]), ("(i3,2('x'))", "III", [1, 2, 3]),
                             ("(e10.0)", "R", [0.5]), ("(e8.2)", "S", ["abc"])]:
        add(fmt, kinds, [to_f32(v) if k == "R" else v for v, k in zip(vals, kinds)], 3)
    # the system's own formats with the items they take, fewer and more
    while cid < 400:
        fmt = rng.choice(SYSTEM_WRITE_FORMATS)
        nodes = parse_simple(fmt)
        full = len(expand(nodes))
        nitems = rng.choice([full, full, full, max(0, full - rng.randint(1, 3)), full + rng.randint(1, full + 3)])
        nitems = min(nitems, 60)
        slen = rng.randint(1, 12)
        kinds = [kind_for(c, rng) for c in item_codes(nodes, nitems)]
        if len(kinds) < nitems:
            nitems = len(kinds)
        add(fmt, "".join(kinds), [value_for(k, rng, slen) for k in kinds], slen)
    # single descriptors: rounding, widths, asterisks, reversion over the whole format
    while cid < 1300:
        d = rand_descriptor(rng)
        nodes = [d]
        fmt = render(nodes, rng, blanks=rng.random() < 0.1)
        nitems = rng.choice([1, 1, 1, 2, 3])
        slen = rng.randint(1, 16)
        kinds = [kind_for(c, rng) for c in item_codes(nodes, nitems)]
        add(fmt, "".join(kinds), [value_for(k, rng, slen) for k in kinds], slen)
    # composite formats with groups, positions, literals and slashes
    while cid < 2100:
        nodes = rand_format(rng)
        fmt = render(nodes, rng, blanks=rng.random() < 0.1)
        full = len(expand(nodes))
        nitems = rng.choice([full, full, max(0, full - 1), full + rng.randint(1, 6)])
        nitems = min(nitems, 40)
        slen = rng.randint(1, 10)
        kinds = [kind_for(c, rng) for c in item_codes(nodes, nitems)]
        add(fmt, "".join(kinds), [value_for(k, rng, slen) for k in kinds], slen)
    return out


# ---- reader cases ---------------------------------------------------------------------

def place(text, w, rng):
    """text in a field of width w at a random place (cut when longer)."""
    if len(text) >= w:
        return text[:w]
    pad = w - len(text)
    r = rng.random()
    left = pad if r < 0.6 else (0 if r < 0.8 else rng.randint(0, pad))
    return " " * left + text + " " * (pad - left)


def inner_blanks(text, rng):
    if len(text) < 2 or rng.random() < 0.8:
        return text
    k = rng.randint(1, len(text) - 1)
    return text[:k] + " " + text[k:]


def int_text(rng):
    r = rng.random()
    if r < 0.6:
        v = rand_int(rng)
        t = str(v)
        if v >= 0 and rng.random() < 0.15:
            t = "+" + t
        return inner_blanks(t, rng)
    if r < 0.75:
        return ""
    return rng.choice(["+", "-", "1.0", "1e3", "abc", "12-3", "99999999999", "2147483648", "-2147483648",
                       "2147483647", "- 5", "0x1", "1,2", "007", "--1", " 1 2 3"])


def real_text(rng):
    r = rng.random()
    if r < 0.35:
        x = rand_real(rng, False) if rng.random() < 0.5 else rng.uniform(-1000, 1000)
        if not math.isfinite(x):
            x = 1.5
        m = rng.choice(["%d", "%.1f", "%.3f", "%.6f", "%.2e", "%.4E", "%g"]) % x
        return inner_blanks(m, rng)
    if r < 0.55:
        mant = rng.choice(["123", "12.5", ".5", "5.", "-0.001", "15", "-7", "+3.25", "0", "1234567", "-.25"])
        ex = rng.choice(["", "", "e3", "E+03", "d-2", "D2", "+3", "-03", "e-1", "E0", "q1"])
        return inner_blanks(mant + ex, rng)
    if r < 0.65:
        return ""
    if r < 0.8:
        return rng.choice(["1.2.3", "1e", "1.5e+", "abc", "--1", "-", ".", "e3", "+", "1.5-", "1e3.5", "1..",
                           "inf", "-Infinity", "nan", "INF", "+inf", "1e400", "1e-400", "1e39", "3.4028236e38",
                           "16777217", "0.1000000149011612", "2.5e-45", "1.4e-45", "0.30000001192092896",
                           "9007199254740993", "1,5", "1 .5", "- 1.5e 2"])
    digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 20)))
    k = rng.randint(0, len(digits))
    return rng.choice(["", "-"]) + digits[:k] + "." + digits[k:]


def logical_text(rng):
    return rng.choice(["T", "F", ".true.", ".FALSE.", "t", "f", " .T", "x", "", "true", "fx", ".", "1"])


def hex_text(rng):
    return rng.choice(["FF", "ff", "0", "", "7FFFFFFF", "FFFFFFFF", "100000000", "g1", "1 2", "DEAD", "-1"])


def read_field(code, rng):
    """(descriptor node, field text, kind)."""
    if code == "i":
        w = rng.randint(1, 14)
        return ("d", "i", w, None, None, 1), place(int_text(rng), w, rng), "I"
    if code == "z":
        w = rng.randint(1, 10)
        return ("d", "z", w, None, None, 1), place(hex_text(rng), w, rng), "I"
    if code in "feg":
        t = real_text(rng)
        w = max(1, len(t) + rng.choice([0, 0, 1, 2, 4, -1]))
        d = rng.randint(0, 6)
        kind = rng.choice("RD")
        e = ("d", code, w, d, None, 1)
        if code == "g" and rng.random() < 0.3:
            kind = rng.choice("IL")
            t = int_text(rng) if kind == "I" else logical_text(rng)
            e = ("d", "g", max(1, len(t) + 1), d, None, 1)
            return e, place(t, e[2], rng), kind
        return e, place(t, w, rng), kind
    if code == "a":
        w = rng.choice([None, rng.randint(1, 14)])
        t = rand_str(rng, rng.randint(0, 14))
        return ("d", "a", w, None, None, 1), t, "S"
    t = logical_text(rng)
    w = max(1, len(t) + rng.randint(0, 2))
    return ("d", "l", w, None, None, 1), place(t, w, rng), "L"


def read_case(out, cid, fmt, records, kinds, slen):
    cnt = slots(kinds)
    if cnt is None or len(records) > 20 or any(len(r) > 190 or "]" in r for r in records):
        return False
    out.append("@ %d %d %d" % (cid, slen, len(records)))
    out.append(fmt)
    out.extend("[" + r + "]" for r in records)
    out.append(slot_line(cnt))
    return True


def list_token(kind, rng, slen):
    if kind == "I":
        r = rng.random()
        if r < 0.9:
            return str(rand_int(rng))
        return rng.choice(["1.5", "abc", "1e2", "+", "99999999999"])
    if kind in "RD":
        r = rng.random()
        if r < 0.85:
            return rng.choice(["%d", "%.3f", "%.5e", "%.2E", "%g", "%.1f"]) % rng.uniform(-1e4, 1e4)
        return rng.choice(["1", "-2.", ".5", "1d3", "1.5+2", "abc", "1.2.3", "inf", "-nan", "+", ".", "1e"])
    if kind == "S":
        r = rng.random()
        s = rand_str(rng, rng.randint(1, slen + 3)).replace(" ", "").replace(",", "").replace("/", "") or "z"
        if r < 0.5:
            if s[0].isdigit():
                s = "w" + s
            return s.replace("*", "")
        q = rng.choice("'\"")
        s = rand_str(rng, rng.randint(0, slen + 3))
        if rng.random() < 0.3:
            s = s[: len(s) // 2] + q + s[len(s) // 2:]
        return q + s.replace(q, q + q) + q
    # gfortran misreads a logical word followed by a comma ("tiger , x" gives T and F), so
    # only bare letters here
    return rng.choice(["T", "F", ".true.", ".false.", "t", "f", ".T.", "x", "1"])


def list_records(tokens, rng):
    recs = [""]
    for k, t in enumerate(tokens):
        sep = rng.choice([" ", ",", " , ", "  ", ", "]) if k else rng.choice(["", " "])
        recs[-1] += sep + t
        if rng.random() < 0.2 and k < len(tokens) - 1:
            recs.append("")
            if rng.random() < 0.2:
                recs.append("   ")  # a blank record between values
    return recs


SYSTEM_READ_FORMATS = ["(3i4,2f9.1,3i2,8f8.4, e15.6)", "(6i4,2f9.1,3i2,f9.6)", "(i6,3i4,4f7.2,2e15.6,f10.3,2i2/2e15.6,8f8.4)",
             "(3i4,i4,13e12.5)", "(6i4,f5.0,i4,2(2f10.4,e15.6))", "(a80)", "(3i4,2f8.2,i4,6f8.5)", "(i15)",
             "(f10.4)", "(6i4)", "(2i5)", "(f8.4,f10.0,f8.0,i4)", "(f15.0)", "(3i4,2f8.2,4x,6f8.5)",
             "(3i4,f 9.1,f 6.1,a4)", "(3i4,5f10.2,2x,a4)", "(3f8.3,f9.4)", "(2x,12z5)", "(5i5,l5,3i5,3f8.3,f10.5)",
             "(4(i5,2i4))", "(3i3,1x,a8,1x,a40,3(1x,a20))"]


def reader_cases():
    rng = random.Random(1000)
    out = []
    cid = 0

    def add(fmt, records, kinds, slen):
        nonlocal cid
        if read_case(out, cid + 1, fmt, records, kinds, slen):
            cid += 1

    # hand-picked fields and layouts
    hand = [
        ("(i4)", ["  + "], "I"), ("(i4)", ["  - "], "I"), ("(f4.1)", ["  . "], "R"), ("(f4.1)", [" 1.e"], "R"),
        ("(f4.1)", ["1e  "], "R"), ("(f4.1)", ["  e3"], "R"), ("(l4)", ["    "], "L"), ("(i4)", ["1 2 "], "I"),
        ("(f4.1)", [" inf"], "R"), ("(f4.1)", ["12+3"], "R"), ("(i4)", ["1-2 "], "I"), ("(f4.1)", ["-   "], "R"),
        ("(f8.3)", ["12345"], "D"), ("(f8.3)", ["   12345"], "D"), ("(e10.3)", ["  1234E2"], "D"),
        ("(f6.2)", ["1.5d3"], "R"), ("(f6.2)", ["15-1"], "R"), ("(i5)", [""], "I"), ("(f9.1)", ["  "], "R"),
        ("(2i3)", ["  1"], "II"), ("(i3,/,i3)", ["  1", "  2"], "II"), ("(i3,/,i3)", ["  1"], "II"),
        ("(i3)", ["  1", "  2", "  3"], "III"), ("(i3)", ["  1", "  2"], "III"), ("(i2,t1,i1)", ["57"], "II"),
        ("(t5,i1,tl5,i2)", ["1234567"], "II"), ("(3x,i2,tr2,i2)", ["abc12xy34"], "II"), ("(a3)", ["abcdef"], "S"),
        ("(a8)", ["ab"], "S"), ("(a)", ["hello world"], "S"), ("(i4,'x')", ["  12"], "I"),
        ("(i3,2(i2,1x))", ["  1 2  3", " 4  5", " 6  7"], "IIIIIII"), ("(f10.4)", ["1,5"], "D"),
        ("(2x,12z5)", ["     FF  fff    0    1 FFFF"], "IIIII"), ("(z8)", ["FFFFFFFF"], "I"), ("(z9)", ["100000000"], "I"),
        ("(l7)", [".true."], "L"), ("(l3)", [" fx"], "L"), ("(l2)", [" x"], "L"), ("(f15.0)", ["      1.5"], "R"),
        ("(f5.0)", ["   12"], "R"), ("(e15.6)", ["   0.123456E+03"], "D"), ("(e15.6)", ["        1234567"], "D"),
        ("(g12.5)", ["  12345"], "D"), ("(i5)", [" 12 34"], "I"), ("(f8.2)", ["1 2 3 4 "], "R"),
    ]
    for fmt, recs, kinds in hand:
        add(fmt, recs, kinds, 8)
    for fmt, recs, kinds in [("(*)", ["1 2,,4"], "IIII"), ("*", ["3*1.5 2*"], "RRRRR"), ("*", ["1 / 5"], "II"),
                             ("*", ["'it''s' \"a b\""], "SS"), ("*", ["1", "", "2"], "II"), ("*", ["", "  7"], "II"),
                             ("*", [",5", "  7"], "II"), ("*", ["5,", ",7"], "II"), ("*", ["5 ,", "7"], "II"),
                             ("*", ["1.5"], "I"), ("*", ["abc"], "R"), ("*", ["1 2"], "III"), ("*", [".true. f t"], "LLL"),
                             ("*", ["toolongstring short"], "SS"), ("*", ["1d3 1+2 -.5"], "DDD")]:
        add(fmt, recs, kinds, 6)
    # one field a record
    while cid < 650:
        node, text, kind = read_field(rng.choice("iiiifffeegazll"), rng)
        fmt = render([node], rng, blanks=rng.random() < 0.1)
        rec = text if rng.random() < 0.8 else text.rstrip()
        add(fmt, [rec], kind, rng.randint(1, 12))
    # the system's formats on generated records, whole and short
    while cid < 760:
        fmt = rng.choice(SYSTEM_READ_FORMATS)
        nodes = parse_simple(fmt)
        codes = item_codes(nodes, len(expand(nodes)))
        rec = ""
        recs = []
        kinds = []
        for n in nodes_flat(nodes):
            if n[0] == "x":
                rec += rand_str(rng, n[1])
            elif n[0] == "slash":
                recs.append(rec)
                rec = ""
            elif n[0] == "d":
                for _ in range(n[5]):
                    node, text, kind = read_field(n[1], rng)
                    w = n[2] if n[2] else len(text)
                    if n[1] in "iz":
                        text = place(int_text(rng) if n[1] == "i" else hex_text(rng), w, rng)
                        kind = "I"
                    elif n[1] in "feg":
                        text = place(real_text(rng), w, rng)
                        kind = rng.choice("RD")
                    elif n[1] == "a":
                        text = place(rand_str(rng, rng.randint(0, w)), w, rng)
                    else:
                        text = place(logical_text(rng), w, rng)
                        kind = "L"
                    rec += text
                    kinds.append(kind)
        recs.append(rec)
        if rng.random() < 0.3:
            recs[-1] = recs[-1][: rng.randint(0, len(recs[-1]))]
        assert len(kinds) == len(codes)
        add(fmt, recs, "".join(kinds), rng.randint(4, 40))
    # list-directed
    while cid < 1000:
        n = rng.randint(1, 8)
        slen = rng.randint(1, 10)
        kinds = "".join(rng.choice("IIRDDSL") for _ in range(n))
        tokens = [list_token(k, rng, slen) for k in kinds]
        r = rng.random()
        if r < 0.1:
            tokens = tokens[: rng.randint(0, n - 1)]  # too few values
        elif r < 0.2:
            k = rng.randint(0, n - 1)
            tokens = tokens[:k] + ["/"]
        elif r < 0.35:
            k = rng.randint(0, n - 1)
            tokens[k] = ""  # a null value between commas
        elif r < 0.5:
            k = rng.randint(0, n - 1)
            run = 1
            while k + run < n and kinds[k + run] == kinds[k]:
                run += 1
            rep = rng.randint(1, run)
            t = tokens[k] if rng.random() < 0.8 else ""
            tokens = tokens[:k] + ["%d*%s" % (rep, t)] + tokens[k + rep:]
        recs = list_records(tokens, rng)
        if any("" == t for t in tokens):
            recs = [",".join(tokens)]
        add(rng.choice(["*", "(*)"]), recs, kinds, slen)
    return out


def nodes_flat(nodes):
    flat = []
    for n in nodes:
        if n[0] == "group":
            for _ in range(n[1]):
                flat += nodes_flat(n[2])
        else:
            flat.append(n)
    return flat


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else "."
    with open(os.path.join(outdir, "format_write_cases.txt"), "w") as f:
        f.write("\n".join(writer_cases()) + "\n")
    with open(os.path.join(outdir, "format_read_cases.txt"), "w") as f:
        f.write("\n".join(reader_cases()) + "\n")


if __name__ == "__main__":
    main()
