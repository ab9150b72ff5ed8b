#!/usr/bin/python3
# Damaged copies of every file of the damaged-input fixtures (tests/data/fuzz), each run as its
# folder's batch job: counts crashes, hangs and files changed by a run that failed (or files of
# the user changed by any run). A fixed seed makes the same cases each time.
#   tools/batchfuzz.py build/vorn2000 OUTDIR [jobs]
# OUTDIR keeps the folder and the output of every case found; exit status 1 when any is found.
# With an ASan/UBSan build, set ASAN_OPTIONS=exitcode=99 and UBSAN_OPTIONS=halt_on_error=1:exitcode=98.
import os, sys, re, random, shutil, subprocess, hashlib, concurrent.futures as cf

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
binary = os.path.abspath(sys.argv[1])
out = os.path.abspath(sys.argv[2])
jobs_at_once = int(sys.argv[3]) if len(sys.argv) > 3 else 4
src = os.path.join(top, 'tests/data/fuzz')
structext = ('.m40', '.m41', '.m50', '.m90', '.m91', '.m92', '.m94', '.m95')
rnd = random.Random(163)
num = re.compile(rb'(?<![\w.])-?\d+\.?\d*(?:[eE][-+]?\d+)?(?![\w.])')


def mutations(data):
    lines = data.split(b'\n')
    ms = []
    if len(data) > 2:
        p = rnd.randrange(1, len(data)); ms.append(('cut', data[:p]))
        p = rnd.randrange(len(data)); ms.append(('nul', data[:p] + b'\0' + data[p:]))
        p = len(data) - rnd.randrange(1, min(len(data), 64)); ms.append(('nul-late', data[:p] + b'\0' + data[p:]))
    nums = list(num.finditer(data))
    for tag, val in (('nan', b'NaN'), ('inf', b'-Infinity'), ('huge', b'1e30'), ('bigint', b'99999999999'), ('neg', b'-2')):
        if nums:
            m = rnd.choice(nums); ms.append((tag, data[:m.start()] + val + data[m.end():]))
    if len(lines) > 2:
        i = rnd.randrange(len(lines) - 1); ms.append(('dupline', b'\n'.join(lines[:i+1] + [lines[i]] + lines[i+1:])))
        i = rnd.randrange(len(lines) - 1); ms.append(('dropline', b'\n'.join(lines[:i] + lines[i+1:])))
    ms.append(('empty', b''))
    ms.append(('dir', None))
    # Not damage: line ends of CR alone read as the file itself.
    if b'\n' in data: ms.append(('cr', data.replace(b'\n', b'\r')))
    return ms


def digest(d):
    r = {}
    for n in os.listdir(d):
        p = os.path.join(d, n)
        if os.path.isfile(p): r[n] = hashlib.md5(open(p, 'rb').read()).hexdigest()
    return r


def makeinstall(inst):
    shutil.rmtree(inst, ignore_errors=True)
    shutil.copytree(os.path.join(top, 'tests/data/install'), inst)
    os.makedirs(os.path.join(inst, 'tmp'), exist_ok=True)
    os.makedirs(os.path.join(inst, 'source/data'), exist_ok=True)
    data = os.path.join(top, 'source/data')
    for f in os.listdir(data): shutil.copy(os.path.join(data, f), os.path.join(inst, 'source/data', f))


def run(job):
    folder, fname, tag, data, idx = job
    w = os.path.join(out, 'w%05d' % idx)
    shutil.rmtree(w, ignore_errors=True)
    shutil.copytree(os.path.join(src, folder), w)
    for n in os.listdir(w): os.chmod(os.path.join(w, n), 0o755 if os.path.isdir(os.path.join(w, n)) else 0o644)
    if folder == 'hang-datred-form-loop-directory': os.mkdir(os.path.join(w, 's.hkl'))
    p = os.path.join(w, fname)
    if data is None:
        os.remove(p); os.mkdir(p)
    else:
        open(p, 'wb').write(data)
    before = digest(w)
    try:
        r = subprocess.run([binary, '@cmds', 's'], cwd=w, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=30, env=env)
        rc = r.returncode; text = r.stdout
    except subprocess.TimeoutExpired as e:
        rc = 'hang'; text = e.stdout or b''
    after = digest(w)
    changed = [n for n in before if n != 'cmds' and (n not in after or after[n] != before[n])]
    # A structure file with other line ends than LF is given LF ones when the structure opens (asked
    # for); a CR LF is one line end, also in a file whose first line end is a CR alone.
    def given(n):
        if n == fname: return data
        q = os.path.join(src, folder, n)
        return open(q, 'rb').read() if os.path.isfile(q) else None
    def lf(b): return b.replace(b'\r\n', b'\n').replace(b'\r', b'\n')
    converted = [n for n in changed if n.endswith(structext) and given(n) is not None and b'\r' in given(n) and
                 after.get(n) == hashlib.md5(lf(given(n))).hexdigest()]
    # After a failed run nothing may have changed; after any run no file of the user.
    lost = [n for n in changed if n not in converted and (rc != 0 or not n.endswith(structext))]
    res = dict(folder=folder, file=fname, tag=tag, rc=rc, lost=lost, converted=converted, dir=w)
    if rc in (0, 1) and not lost: shutil.rmtree(w, ignore_errors=True)
    else: open(w + '.out', 'wb').write(text)
    return res


os.makedirs(out, exist_ok=True)
inst = os.path.join(out, 'inst')
makeinstall(inst)
# The settings and history of the user are neither read nor written by the cases.
home = os.path.join(out, 'home')
os.makedirs(home, exist_ok=True)
env = dict(os.environ, VORNDIR=inst, HOME=home, XDG_CONFIG_HOME=os.path.join(home, '.config'),
           XDG_STATE_HOME=os.path.join(home, '.local/state'), XDG_DATA_HOME=os.path.join(home, '.local/share'))
jobs = []
for folder in sorted(os.listdir(src)):
    for fname in sorted(os.listdir(os.path.join(src, folder))):
        # The folders inside a case (a path with a dot in it) are copied as they are.
        if fname == 'cmds' or not os.path.isfile(os.path.join(src, folder, fname)): continue
        data = open(os.path.join(src, folder, fname), 'rb').read()
        for tag, d in mutations(data):
            jobs.append((folder, fname, tag, d, len(jobs)))
with cf.ThreadPoolExecutor(jobs_at_once) as ex:
    results = list(ex.map(run, jobs))
crash = [r for r in results if r['rc'] not in (0, 1, 'hang')]
hang = [r for r in results if r['rc'] == 'hang']
lost = [r for r in results if r['lost']]
print('cases %d: exit 0 %d, exit 1 %d, crashes %d, hangs %d, changed files %d' % (len(results),
      sum(r['rc'] == 0 for r in results), sum(r['rc'] == 1 for r in results), len(crash), len(hang), len(lost)))
cr = [r for r in results if r['tag'] == 'cr']
print('of them CR line ends %d: exit 0 %d, exit 1 %d, structure files converted %d' % (len(cr),
      sum(r['rc'] == 0 for r in cr), sum(r['rc'] == 1 for r in cr), sum(bool(r['converted']) for r in cr)))
for r in crash + hang + lost: print(r)
sys.exit(1 if crash or hang or lost else 0)
