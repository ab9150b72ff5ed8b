#!/usr/bin/python3
"""Writes the space-group table source/data/spgroup.dat from python3-gemmi's settings.

Record layout "(3i3,1x,a8,1x,a40,3(1x,a20))":
  1-3    group number
  4-6    point group, 1 1, 2 -1, 3 2, 4 m, 5 2/m, 6 222, 7 mm2, 8 mmm, 9 4, ... 32 m-3m
  7-9    number of elements of the short symbol ("2/m" counts two)
  11-18  short symbol as the identification from operators builds it
  20-59  generator string: the Hall symbol without blanks, generators joined by ";";
         orthorhombic strings hold one generator for each of a, b, c; an origin shift
         goes after "#" as three comma-separated numbers
  61-80  the standard symbol, with "#" and the change of axes T: item i holds the letter m
         (a, b, c, signed) of the non-zero T(i, m); fractional coordinates of the
         standard setting x' go over into the record's as x = T x' + s, where s is minus
         the generator field's origin shift for a centrosymmetric group and 0 otherwise.
         The standard setting is the reference one (origin choice 2 where there are two);
         for monoclinic groups the one with unique axis b and the record's cell choice.
  82-101 gemmi's Hermann-Mauguin symbol (full for monoclinic)
  103-122 the short Hermann-Mauguin symbol with blanks

Order: P1, P-1; each monoclinic group as unique axis a, b, c (cell choice 1), then where
the group has them cell choice 2 and cell choice 3, each again as unique axis a, b, c; every
orthorhombic setting, mm2 settings with their 2-fold along c, a, b in turn from Pmm2; 39, 41,
64, 67 and 68 under their older symbols first and then under the "e" ones; every other group
once, hexagonal axes for R and origin choice 1 where there are two.

Run:    /usr/bin/python3 tools/make_spgroup.py > source/data/spgroup.dat
Check:  /usr/bin/python3 tools/make_spgroup.py --check source/data/spgroup.dat
"""
import itertools
import sys
from fractions import Fraction

import gemmi

STAMP = "### Version : 08/11/2007 ###"
DEN = 24


# ---------------------------------------------------------------- operations as integers

def gemmi_ops(sg):
    """Every operation of a setting, centring included: (rotation by rows, t in 24ths)."""
    out = set()
    for op in sg.operations():
        rot = tuple(op.rot[i][j] // gemmi.Op.DEN for i in range(3) for j in range(3))
        tr = tuple((x * DEN // gemmi.Op.DEN) % DEN for x in op.tran)
        out.add((rot, tr))
    return out


def mul(a, b):
    ra, ta = a
    rb, tb = b
    r = tuple(sum(ra[3 * i + k] * rb[3 * k + j] for k in range(3)) for i in range(3) for j in range(3))
    t = tuple((sum(ra[3 * i + k] * tb[k] for k in range(3)) + ta[i]) % DEN for i in range(3))
    return r, t


def closure(gens):
    group = {((1, 0, 0, 0, 1, 0, 0, 0, 1), (0, 0, 0))}
    frontier = list(group)
    while frontier:
        new = []
        for a in frontier:
            for g in gens:
                c = mul(a, g)
                if c not in group:
                    group.add(c)
                    new.append(c)
        frontier = new
        if len(group) > 400:
            raise ValueError("no finite group")
    return group


def shifted(ops, p):
    """Origin moved by p (24ths): t' = t + R p - p."""
    out = set()
    for r, t in ops:
        rp = [sum(r[3 * i + k] * p[k] for k in range(3)) for i in range(3)]
        out.add((r, tuple((t[i] + rp[i] - p[i]) % DEN for i in range(3))))
    return out


def transformed(ops, tmat):
    """Operators in the basis a'_i = sum_m T(i, m) a_m of a signed permutation T."""
    out = set()
    tt = [[tmat[j][i] for j in range(3)] for i in range(3)]
    for r, t in ops:
        rm = [[r[3 * i + j] for j in range(3)] for i in range(3)]
        a = [[sum(tmat[i][k] * rm[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
        b = [[sum(a[i][k] * tt[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
        tn = tuple(sum(tmat[i][k] * t[k] for k in range(3)) % DEN for i in range(3))
        out.add((tuple(b[i][j] for i in range(3) for j in range(3)), tn))
    return out


def equal_up_to_origin(a, b, step=3, negative_first=False):
    """A shift p (24ths, multiples of step) with a shifted by p equal to b, or None; the
    smallest first, and of equal ones the one with fewer negative components (with
    negative_first: the lowest components, x first)."""
    if len(a) != len(b) or {r for r, _ in a} != {r for r, _ in b}:
        return None
    probe = sorted(a)
    grid = range(0, DEN, step)

    def size(p):
        # the smallest shift first, components taken in (-1/2, 1/2]
        c = [x - DEN if x > DEN // 2 else x for x in p]
        if negative_first:
            return (sum(abs(x) for x in c), c)
        return (sum(abs(x) for x in c), sum(x < 0 for x in c), p)

    for p in sorted(itertools.product(grid, grid, grid), key=size):
        ok = True
        for r, t in probe:
            rp = [sum(r[3 * i + k] * p[k] for k in range(3)) for i in range(3)]
            if (r, tuple((t[i] + rp[i] - p[i]) % DEN for i in range(3))) not in b:
                ok = False
                break
        if ok:
            return p
    return None


# ---------------------------------------------------------------- the generator grammar

ZMATS = {
    2: ((-1, 0, 0), (0, -1, 0), (0, 0, 1)),
    3: ((0, -1, 0), (1, -1, 0), (0, 0, 1)),
    4: ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
    6: ((1, -1, 0), (1, 0, 0), (0, 0, 1)),
    '"': ((0, 1, 0), (1, 0, 0), (0, 0, -1)),
    "'": ((0, -1, 0), (-1, 0, 0), (0, 0, -1)),
    '*': ((0, 0, 1), (1, 0, 0), (0, 1, 0)),
}
LETTERS = {'a': (12, 0, 0), 'b': (0, 12, 0), 'c': (0, 0, 12), 'n': (12, 12, 12),
           'u': (6, 0, 0), 'v': (0, 6, 0), 'w': (0, 0, 6), 'd': (6, 6, 6)}
CENTRING = {'P': [], 'A': [(0, 12, 12)], 'B': [(12, 0, 12)], 'C': [(12, 12, 0)],
            'I': [(12, 12, 12)], 'R': [(16, 8, 8), (8, 16, 16)],
            'F': [(0, 12, 12), (12, 0, 12), (12, 12, 0)]}


def turned(m, axis):
    """The matrix about z carried to axis 1 (x), 2 (y) or 3 (z) by the cyclic permutation."""
    # carrying z to x, x to y, y to z is the index map 3->1, 1->2, 2->3
    perm = {3: (0, 1, 2), 1: (1, 2, 0), 2: (2, 0, 1)}[axis]
    out = [[0] * 3 for _ in range(3)]
    for r in range(3):
        for c in range(3):
            out[perm[r]][perm[c]] = m[r][c]
    return tuple(out[i][j] for i in range(3) for j in range(3))


def parse_generators(field):
    """(lattice letter, implied inversion, generator operations, origin shift in 24ths)."""
    text, _, shift_text = field.partition('#')
    shift = (0, 0, 0)
    if shift_text:
        vals = [float(x) for x in shift_text.split(',')]
        if len(vals) != 3:
            raise ValueError("origin shift needs three numbers: " + field)
        shift = tuple(int(round(v * DEN)) for v in vals)
        if any(abs(v * DEN - s) > 0.01 for v, s in zip(vals, shift)):
            raise ValueError("origin shift off the 1/24 grid: " + field)
    centro = text.startswith('-')
    if text[:1] in '-+':
        text = text[1:]
    lattice, text = text[0], text[1:]
    if lattice not in CENTRING:
        raise ValueError("lattice letter: " + field)
    gens = []
    prev_kind = prev_axis = None
    pieces = text.split(';')
    for n, piece in enumerate(pieces):
        sign = 1
        if piece[:1] in '-+':
            sign = -1 if piece[0] == '-' else 1
            piece = piece[1:]
        kind = int(piece[0])
        rest = piece[1:]
        if kind == 1:
            if rest or n != len(pieces) - 1:
                raise ValueError("generator 1 not last or not alone: " + field)
            continue
        axis_sym = None
        screw = 0
        tr = [0, 0, 0]
        for ch in rest:
            if ch in 'xyz"\'*':
                if axis_sym is not None:
                    raise ValueError("orientation is doubled: " + field)
                axis_sym = ch
            elif ch in '12345':
                screw += int(ch)
            elif ch in LETTERS:
                tr = [a + b for a, b in zip(tr, LETTERS[ch])]
            else:
                raise ValueError("bad character %r: %s" % (ch, field))
        if axis_sym is None:
            if n == 0:
                axis_sym = 'z'
            elif kind == 2 and prev_kind in (2, 4):
                axis_sym = 'x'
            elif kind == 2 and prev_kind in (3, 6):
                axis_sym = "'"
            elif kind == 3:
                axis_sym = '*'
            else:
                raise ValueError("orientation is not defined: " + field)
        if axis_sym == '*':
            if kind != 3:
                raise ValueError("asterisk on kind %d: %s" % (kind, field))
            mat, axis = ZMATS['*'], 1
            rot = tuple(x for row in mat for x in row)
        elif axis_sym in '"\'':
            if kind != 2:
                raise ValueError("diagonal axis on kind %d: %s" % (kind, field))
            axis = 3 if n == 0 else prev_axis
            rot = turned(ZMATS[axis_sym], axis)
        else:
            axis = 'xyz'.index(axis_sym) + 1
            rot = turned(ZMATS[kind], axis)
        if screw:
            tr[axis - 1] += screw * DEN // kind
        rot = tuple(sign * x for x in rot)
        gens.append((rot, tuple(x % DEN for x in tr)))
        prev_kind, prev_axis = kind, axis
    return lattice, centro, gens, shift


def expand(field):
    """Every operation that a generator field stands for, centring included."""
    lattice, centro, gens, shift = parse_generators(field)
    gens = list(gens)
    for c in CENTRING[lattice]:
        gens.append(((1, 0, 0, 0, 1, 0, 0, 0, 1), c))
    if centro:
        gens.append(((-1, 0, 0, 0, -1, 0, 0, 0, -1), (0, 0, 0)))
    return lattice, shifted(closure(gens), shift)


# ---------------------------------------------------------------- building the records

def point_group(number):
    bounds = [1, 2, 5, 9, 15, 24, 46, 74, 80, 82, 88, 98, 110, 122, 142, 146, 148, 155,
              161, 167, 173, 174, 176, 182, 186, 190, 194, 199, 206, 214, 220, 230]
    for i, b in enumerate(bounds):
        if number <= b:
            return i + 1
    raise ValueError(number)


def axis_of(rot):
    """Unit axis 1..3 of a rotation whose axis (or plane normal) is a, b or c, else 0."""
    diag = (rot[0], rot[4], rot[8])
    if any(rot[k] for k in (1, 2, 3, 5, 6, 7)):
        return 0
    det = diag[0] * diag[1] * diag[2]
    odd = [i + 1 for i in range(3) if diag[i] == (1 if det > 0 else -1)]
    return odd[0] if len(odd) == 1 else 0


def letters_of(t):
    out = ''
    for i, (half, quarter) in enumerate((('a', 'u'), ('b', 'v'), ('c', 'w'))):
        v = t[i] % DEN
        if v % 6:
            raise ValueError("translation not in quarters")
        if v >= 12:
            out += half
            v -= 12
        if v == 6:
            out += quarter
    return out


def orthorhombic_generators(sg, ops, frame=None):
    """Generators along a, b, c; a centrosymmetric group's are those of frame, its operations
    with the inversion at the origin (the standard's carried by the change of axes)."""
    lattice = sg.hm[0]
    centro = sg.is_centrosymmetric()
    shift = [0, 0, 0]
    if centro:
        ops = frame
    pg = point_group(sg.number)
    twofold_axis = 0
    if pg == 7:
        for r, _ in ops:
            a = axis_of(r)
            if a and r[0] * r[4] * r[8] > 0 and r != (1, 0, 0, 0, 1, 0, 0, 0, 1):
                twofold_axis = a
    gens = []
    for k in (1, 2, 3):
        proper = pg != 7 or k == twofold_axis
        diag = [1 if i == k else -1 for i in (1, 2, 3)]
        if not proper:
            diag = [-x for x in diag]
        rot = (diag[0], 0, 0, 0, diag[1], 0, 0, 0, diag[2])
        cands = [letters_of(t) for r, t in ops if r == rot]
        best = min(cands, key=lambda s: (len(s), s))
        gens.append(('2' if proper else '-2') + 'xyz'[k - 1] + best)
    text = ('-' if centro else '') + lattice + ';'.join(gens)
    return text, shift, twofold_axis


def shift_text(p):
    vals = []
    for x in p:
        x = x % DEN
        if x > 12:
            x -= DEN
        f = Fraction(x, DEN)
        s = ('%.6f' % float(f)).rstrip('0').rstrip('.')
        vals.append('0' if s in ('', '-0') else s)
    return '#' + ','.join(vals)


def hall_generators(sg, ops):
    """Generator field from a Hall symbol; vectors and origin-1 inversions become a shift."""
    hall = sg.hall
    if '(' in hall:
        hall = hall[:hall.index('(')].strip()
    tokens = hall.split()
    if any(tok.startswith('-1') for tok in tokens[1:]):
        # origin choice 1: the generators of origin choice 2, moved by the shift below
        other = [s for s in settings() if s.number == sg.number and s.qualifier == sg.qualifier
                 and s.ext == '2']
        tokens = other[0].hall.split()
    field = tokens[0] + ';'.join(tokens[1:])
    _, own = expand(field)
    p = equal_up_to_origin(own, ops, step=1)
    if p is None:
        raise ValueError("no origin shift for " + sg.hall)
    if any(p):
        field += shift_text(p)
    return field


def short_symbol(sg):
    hm = sg.hm
    parts = hm.split()
    if 3 <= sg.number <= 15:
        parts = [parts[0]] + [x for x in parts[1:] if x != '1']
    return parts


def e_symbol(old):
    """The symbol with "e" for a double glide: A at position 2, B at 3, C at 4."""
    pos = {'A': (1, 'bc'), 'B': (2, 'ac'), 'C': (3, 'ab')}[old[0]]
    if len(old) == 4 and old[pos[0]] in pos[1]:
        return old[:pos[0]] + 'e' + old[pos[0] + 1:]
    return None


SIGNED_PERMS = []
for perm in itertools.permutations(range(3)):
    for signs in sorted(itertools.product((1, -1), repeat=3), key=lambda s: (s.count(-1), [-x for x in s])):
        m = [[0] * 3 for _ in range(3)]
        for i in range(3):
            m[i][perm[i]] = signs[i]
        det = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
               + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))
        SIGNED_PERMS.append(m)
SIGNED_PERMS.sort(key=lambda m: (0 if m == [[1, 0, 0], [0, 1, 0], [0, 0, 1]] else 1,
                                 sum(x < 0 for row in m for x in row)))


def det3(m):
    return (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
            + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))


def carried(std_ops, tmat, s):
    """The standard setting's operations in the record's coordinates x = T x' + s (24ths)."""
    return shifted(transformed(std_ops, tmat), [-x for x in s])


def inverting(ops):
    return any(r == (-1, 0, 0, 0, -1, 0, 0, 0, -1) for r, _ in ops)


IDENTITY = [[1, 0, 0], [0, 1, 0], [0, 0, 1]]


def axis_change(ops, std_ops, negative_first=False):
    """(T, operations T carries the standard's onto at s = 0, origin shift p of the generator
    field) with x = T x' - p exact; p is 0 for a group without the inversion."""
    centro = inverting(ops)
    for m in SIGNED_PERMS:
        if det3(m) <= 0:
            continue
        frame = transformed(std_ops, m)
        if centro:
            p = equal_up_to_origin(frame, ops, step=1, negative_first=negative_first)
            if p is not None:
                return m, frame, p
        elif frame == ops:
            return m, frame, (0, 0, 0)
    raise ValueError("no change of axes to the standard setting")


def axis_text(m):
    items = []
    for i in range(3):
        for j in range(3):
            if m[i][j]:
                items.append(('-' if m[i][j] < 0 else '') + 'abc'[j])
    return ','.join(items)


def settings():
    table = list(gemmi.spacegroup_table())
    last = max(i for i, s in enumerate(table) if s.number == 230)
    return table[:last + 1]


def chosen():
    """(gemmi setting, use the e symbol) in table order."""
    out = []
    table = settings()
    for number in range(1, 231):
        group = [s for s in table if s.number == number]
        if number <= 2:
            out += [(s, False) for s in group]
        elif number <= 15:
            # cell choice 1, then 2 and 3 where the group has them, each as unique axis a, b, c;
            # for 9 and 15 then the settings with the glide that the centring makes of the
            # n and a glides of cell choices 2 and 3 (C c 1 1 of C n 1 1, I 1 c 1 of I 1 a 1),
            # the names the identification from operators gives them
            choices = ['1', '2', '3'] + (['-1', '-3'] if number in (9, 15) else [])
            for choice in choices:
                for ax in 'abc':
                    q = choice[0] + ax + choice[1] if choice[0] == '-' else ax + choice
                    s = [x for x in group if x.qualifier == q or (choice == '1' and x.qualifier == ax)]
                    if s:
                        out.append((s[0], False))
        elif number <= 74:
            group = [s for s in group if s.ext in ('\x00', '', '1')]
            if point_group(number) == 7:
                byaxis = {1: [], 2: [], 3: []}
                for s in group:
                    byaxis[orthorhombic_generators(s, gemmi_ops(s))[2]].append(s)
                ordered = []
                for k in range(max(len(v) for v in byaxis.values())):
                    ordered += [byaxis[a][k] for a in (3, 1, 2)]
                group = ordered
            out += [(s, False) for s in group]
            if number in (39, 41, 64, 67, 68):
                seen = set()
                for s in group:
                    e = e_symbol(''.join(short_symbol(s)))
                    if e not in seen or point_group(number) == 7:
                        seen.add(e)
                        out.append((s, True))
        else:
            s = [x for x in group if x.qualifier != 'R' and x.ext != '2']
            out.append((s[0], False))
    return out


def standard_of(sg):
    """The standard setting of a record: the reference setting (origin choice 2 where there are
    two); for monoclinic groups the setting with unique axis b of the record's cell choice."""
    same = [s for s in settings() if s.number == sg.number]
    if 3 <= sg.number <= 15:
        q = sg.qualifier.replace('a', 'b').replace('c', 'b')
        return [s for s in same if s.qualifier == q][0]
    return [s for s in same if s.is_reference_setting()][0]


def record(sg, use_e):
    ops = gemmi_ops(sg)
    parts = short_symbol(sg)
    sym = ''.join(parts)
    if use_e:
        sym = e_symbol(sym)
    pg = point_group(sg.number)
    std = standard_of(sg)
    # the orthorhombic shifts as the centre search gives them, the lowest components first
    tmat, frame, p = axis_change(ops, gemmi_ops(std), negative_first=6 <= pg <= 8)
    if 6 <= pg <= 8:
        gen, shift, _ = orthorhombic_generators(sg, ops, frame)
        if sg.is_centrosymmetric():
            shift = p
        if any(shift):
            gen += shift_text(shift)
    else:
        gen = hall_generators(sg, ops)
        if inverting(ops) and expand(gen.partition('#')[0])[1] != frame:
            raise ValueError("generators are not at the standard's origin: " + gen)
    nelem = sum(1 + p.count('/') for p in parts[1:])
    std_sym = ''.join(short_symbol(std))
    if use_e:
        std_sym = e_symbol(std_sym)
    std_field = std_sym + ('#' + axis_text(tmat) if tmat != IDENTITY else '')
    hm = sg.hm
    short_blank = ' '.join(parts)
    if use_e:
        tokens = short_blank.split()
        tokens[[k for k in range(1, 4) if sym[k] == 'e'][0]] = 'e'
        hm = short_blank = ' '.join(tokens)
    for name, value, width in (("symbol", sym, 8), ("generators", gen, 40), ("standard", std_field, 20)):
        if len(value) > width:
            raise ValueError("%s too long: %s" % (name, value))
    line = "%3d%3d%3d %-8s %-40s %-20s %-20s %-20s" % (sg.number, pg, nelem, sym, gen, std_field, hm,
                                                       short_blank)
    return line.rstrip()


def write():
    print(STAMP + " space-group table from gemmi " + gemmi.__version__)
    for sg, use_e in chosen():
        print(record(sg, use_e))


# ---------------------------------------------------------------- the check

def unique_axis(ops):
    for r, _ in ops:
        a = axis_of(r)
        if a and r != (1, 0, 0, 0, 1, 0, 0, 0, 1):
            return a
    return 0


def read_axes(text):
    """T of an axis text: item i, letter m (a, b, c) gives T(i, m) = its sign; None when the
    text is malformed."""
    tmat = [[0] * 3 for _ in range(3)]
    k = 0
    for i in range(3):
        sign = 1
        while True:
            if k >= len(text):
                return None
            ch = text[k]
            k += 1
            if ch == '-':
                sign = -1
            elif ch == ',':
                continue
            elif ch in 'abc':
                tmat[i]['abc'.index(ch)] = sign
                break
            else:
                return None
    return tmat if k == len(text) else None


def field_shift(gen):
    """The origin shift of a generator field in 24ths (0 without one)."""
    return parse_generators(gen)[3]


def standard_named(group, std_sym, use_e):
    """The standard setting a record's standard field names: for monoclinic groups the setting
    with unique axis b of that symbol, else the reference setting."""
    if 3 <= group[0].number <= 15:
        for s in group:
            if s.qualifier.lstrip('-')[:1] == 'b' and ''.join(short_symbol(s)) == std_sym:
                return s
        return None
    ref = [s for s in group if s.is_reference_setting()][0]
    sym = ''.join(short_symbol(ref))
    if use_e:
        sym = e_symbol(sym)
    return ref if sym == std_sym else None


def check(path):
    with open(path, newline='') as f:
        lines = [l.rstrip('\r\n') for l in f]
    bad = []
    if not lines or not lines[0].startswith(STAMP):
        bad.append("first line is not the version stamp")
    by_number = {}
    for s in settings():
        by_number.setdefault(s.number, []).append(s)
    counter_m = counter_o = 0
    for n, line in enumerate(lines[1:], start=1):
        rec = line.ljust(122)
        where = "record %d (%s)" % (n, line[:18])
        if len(line) > 122 or any(rec[c - 1] != ' ' for c in (10, 19, 60, 81, 102)):
            bad.append(where + ": column layout")
            continue
        try:
            number, pg, nelem = int(rec[0:3]), int(rec[3:6]), int(rec[6:9])
        except ValueError:
            bad.append(where + ": integers")
            continue
        sym = rec[10:18].strip()
        gen = rec[19:59].strip()
        std = rec[60:80].strip()
        hm = rec[81:101].strip()
        short_blank = rec[102:122].strip()
        # the periods count every record, also one that fails below
        if 3 <= pg <= 5:
            counter_m += 1
        if sym == 'Pmm2' or counter_o:
            counter_o += 1
        if ' ' in gen or not gen:
            bad.append(where + ": generator field")
            continue
        if pg != point_group(number):
            bad.append(where + ": point group")
        if nelem != sum(1 + p.count('/') for p in short_blank.split()[1:]):
            bad.append(where + ": element count")
        if short_blank.replace(' ', '') != sym:
            bad.append(where + ": short symbols differ")
        try:
            lattice, ops = expand(gen)
        except ValueError as e:
            bad.append(where + ": " + str(e))
            continue
        if lattice != sym[0]:
            bad.append(where + ": lattice letter")
        old_hm = hm
        if 'e' in hm.split()[1:] and number in (39, 41, 64, 67, 68):
            old_hm = None
        matches = [s for s in by_number[number]
                   if (old_hm is None or s.hm == old_hm) and gemmi_ops(s) == ops
                   and (s.centring_type() == lattice)]
        if not matches:
            bad.append(where + ": operations differ from gemmi's")
            continue
        if pg in (6, 7, 8):
            pieces = gen.lstrip('-')[1:].split('#')[0].split(';')
            want = []
            for k in 'xyz':
                want.append(k)
            if len(pieces) != 3 or [p.lstrip('-')[1] for p in pieces] != want:
                bad.append(where + ": orthorhombic generators are not along a, b, c")
        if 3 <= pg <= 5:
            if (counter_m - 1) % 3 + 1 != unique_axis(ops) or n % 3 + 1 != unique_axis(ops):
                bad.append(where + ": monoclinic period")
        if pg == 7:
            two = [axis_of(r) for r, _ in ops if axis_of(r) and r[0] * r[4] * r[8] > 0
                   and r != (1, 0, 0, 0, 1, 0, 0, 0, 1)]
            if (counter_o + 1) % 3 + 1 != two[0]:
                bad.append(where + ": mm2 period")
        std_sym, _, axes = std.partition('#')
        tmat = read_axes(axes) if axes else IDENTITY
        if tmat is None:
            bad.append(where + ": change of axes cannot be read")
            continue
        std_set = standard_named(by_number[number], std_sym, use_e=old_hm is None)
        if std_set is None:
            bad.append(where + ": no standard setting " + std_sym)
            continue
        s = [0, 0, 0]
        if inverting(ops):
            s = [-x for x in field_shift(gen)]
        if carried(gemmi_ops(std_set), tmat, s) != ops:
            bad.append(where + ": x = T x' + s does not carry the standard setting onto the record")
    for b in bad:
        print(b)
    print("%d records, %d faults" % (len(lines) - 1, len(bad)))
    return 1 if bad else 0


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == '--check':
        sys.exit(check(sys.argv[2] if len(sys.argv) > 2 else 'source/data/spgroup.dat'))
    write()
