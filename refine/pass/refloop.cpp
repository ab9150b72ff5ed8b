// The single-crystal reflection pass: reading the reflection groups of unit 91, Fo and its
// uncertainty, selection, structure factors of every twin domain and overlap partner, weight
// and residual, the sums, the result records and the Fo/Fc list.
#include "refine/pass/refloop.h"
#include "refine/pass/eventrefine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <string_view>
#include <string>
#include <type_traits>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/const.h"
#include "crystal/model/keys.h"
#include "crystal/model/ortho.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/reflindices.h"
#include "crystal/model/scal.h"
#include "crystal/modulation/trortho.h"
#include "crystal/model/twin.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/konst.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/memory/zeroedalloc.h"
#include "platform/memory/zerofill.h"
#include "refine/sf/accur.h"
#include "refine/sf/calcplain.h"
#include "refine/pass/contr.h"
#include "refine/pass/listformats.h"
#include "refine/constraints/dsetall.h"
#include "refine/pass/m80records.h"
#include "refine/commands/nactirefine.h"
#include "refine/pass/normalmatrix.h"
#include "refine/pass/pisder.h"
#include "refine/refine.h"
#include "refine/commands/refinelists.h"
#include "refine/pass/rfact.h"
#include "refine/sf/sfcalc.h"
#include "refine/pass/testder.h"
#include "refine/pass/threadpool.h"
#include "refine/pass/waitword.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

constexpr int NClearDerivs = 27039;  // overall, powder and first atom places
constexpr int NOverallPlaces = 500;  // scales and the other overall places, always cleared

int ikey(int slot) { return cmdref.IntValue(slot); }
float rkey(int slot) { return cmdref.RealValue(slot); }

int phaseofdomain(int d) { return twin.KPhaseTwin(d) > 0 ? twin.KPhaseTwin(d) : 1; }

// The phase of domain d made current; the copies are loaded only on a change.
void domainphase(int d) {
  const int p = phaseofdomain(d);
  if (p != metrics.KPhase) restorephase(p);
}

float passlambda(int b) {
  if (b >= 1 && b <= atomy.NRad && atomy.Lambda(b) > 0.f) return atomy.Lambda(b);
  return atomy.LamAve;
}

// Highest parameter number in use.
int lastparameter() {
  int n = std::max({npcom.KiEndMain, npcom.KiEndAt, npcom.KiEndMolAt, npcom.KiEndMolPos});
  return std::min(n, static_cast<int>(derivs.DA.size()) - 1);
}

// A "dontuse" or "scale" condition: applies when every index outside the mask is 0; value
// sum coef x index - constant, |v| mod M when M is not 0.
bool applies(const int* use, const int* ih, int nd) {
  for (int i = 0; i < nd; ++i)
    if (use[i] == 0 && ih[i] != 0) return false;
  return true;
}

int condvalue(const int* coef, const int* index, int constant, int modulus, const int* ih, int nd) {
  int v = -constant;
  for (int t = 0; t < 6; ++t)
    if (index[t] >= 1 && index[t] <= nd) v += coef[t] * ih[index[t] - 1];
  if (modulus != 0) v = std::abs(v) % modulus;
  return v;
}

bool dontuse(const int* ih, int nd) {
  const Pryc& p = pryc;
  for (int n = 1; n <= p.NDontuse; ++n) {
    if (!applies(p.DontuseUse.col(n), ih, nd)) continue;
    if (condvalue(p.DontuseCoef.col(n), p.DontuseInd.col(n), p.DontuseConst(n), p.DontuseMod(n), ih, nd) != 0)
      continue;
    if (p.DontuseHasExcept(n) == 0) return true;
    if (condvalue(p.DontuseExCoef.col(n), p.DontuseExInd.col(n), p.DontuseExConst(n),
                  p.DontuseExMod(n), ih, nd) != 0)
      return true;
  }
  return false;
}

void scalecommands(const int* ih, int nd) {
  const ScaleCond& s = scale;
  for (int n = 1; n <= s.NScaleCond; ++n)
    if (applies(s.ScaleUse.col(n), ih, nd) &&
        condvalue(s.ScaleCoef.col(n), s.ScaleInd.col(n), s.ScaleConst(n), s.ScaleMod(n), ih, nd) == 0)
      refl.iq = s.ScaleNo(n);
}

std::string indexlist(const int* ih, int nd) {
  std::string t;
  for (int i = 0; i < nd; ++i) {
    if (i > 0) t += ',';
    t += std::to_string(ih[i]);
  }
  return t.size() > 62 ? t.substr(0, 62) : t;
}

// The reflection file: one record in the run's reflection format.
struct Record {
  int ih[6] = {0, 0, 0, 0, 0, 0};
  float i = 0.f, sigi = 0.f;
  int iq = 0, skip = 0, itw = 0;
  float tbar = 0.f, lambda = 0.f;
  float dircos[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
};

enum class Got { Ok, End, Failed };

struct Pass {
  int nd = 3, ntw = 1;
  bool closing = false, longform = false, twinned = false, groups = false;
  bool headerdone = false;
  int nrecord = 0;  // records read, for the error text
  // Per reflection.
  Record rec;
  int ihsave[6] = {0, 0, 0, 0, 0, 0};
  std::vector<int> rows[2];  // domain rows of columns 1 and 2, 6 per domain
  int memih[6] = {0, 0, 0, 0, 0, 0};
  float fi = 0.f, sigi = 0.f, sigf = 0.f, sigu = 0.f;
  float fc1 = 0.f, fc2 = 0.f;
  FoParts ov;
  bool haspartner = false;
  float sqrtwdy = 0.f;
  char flag1 = ' ', flag2 = ' ';
  int randomoverlap = 0;
  std::vector<float> dersave;
  // Places below the atoms cleared for each reflection beside the overall ones, when only the
  // refined places are read (clearall: all of them); the rest is cleared once per pass.
  bool clearall = true;
  const std::vector<int>* clearplaces = nullptr;  // held by the pass, not by each copy
  // Reading: the records from the cache, or the cache being filled.
  bool replay = false, filling = false;
  size_t nextcached = 0;
  // The reflection's compressed derivative vector (1-based) when a thread computed it in the
  // order of the normal equations; null: they take it from the derivative vector.
  const float* compressed = nullptr;
  // Its result records when a thread made them (closing pass); null: made at the commit.
  const std::vector<M80Line>* m80 = nullptr;
};

void clearderivs(const Pass& ps, DerivVector& DA) {
  const size_t last = std::min<size_t>(NClearDerivs, DA.size() - 1);
  if (ps.clearall) {
    std::fill(DA.begin() + 1, DA.begin() + 1 + last, 0.f);
    return;
  }
  std::fill(DA.begin() + 1, DA.begin() + 1 + std::min<size_t>(NOverallPlaces, last), 0.f);
  for (int p : *ps.clearplaces) DA[static_cast<size_t>(p)] = 0.f;
}

// The records of the reflection file as the last whole pass read them, up to the end and the
// position there: the passes of a run read the same file again and take them from here while
// the file, its format and the reading are the same.
struct ReadCache {
  std::string key, filling;  // the file held; the file of the records being gathered
  std::vector<Record> records;
  long long end = 0;
};
ReadCache readcache;

// The bytes of the reflection file as readkey read them last, in a buffer kept from pass to pass.
std::string& wholefile() {
  static std::string b;
  return b;
}

// The name, size and hash of the bytes of the file readkey read last, with its stamp then.
struct BytesKey {
  std::string name, part;
  FileStamp stamp;
};
BytesKey byteskey;

// The parts of a read key: the file's name, size and a hash of its bytes; the format, the
// number of indices and the form of the records.
std::string bytespart(const std::string& name, const std::string& b) {
  return name + '\n' + std::to_string(b.size()) + ' ' + std::to_string(std::hash<std::string_view>()(b)) + '\n';
}
std::string readingpart(const std::string& format, int nd, bool longform) {
  return format + '\n' + std::to_string(nd) + (longform ? " long" : " short");
}

// The file's name, size and a hash of its bytes with the reading's format; empty when the
// file cannot be read or is not read from its start. A file unchanged since is not read again.
std::string readkey(const Pass& ps) {
  std::string name, form;
  if (unittell(91) != 0 || !unitinquire(91, name, form)) return {};
  BytesKey& k = byteskey;
  if (k.name != name || !fileunchanged(name, k.stamp)) {
    k = BytesKey();
    std::string& b = wholefile();
    if (!readwholefile(name, b, &k.stamp) || b.empty()) return {};
    k.name = name;
    k.part = bytespart(name, b);
  }
  return k.part + readingpart(formc.FormatRefl, ps.nd, ps.longform);
}

// Records with the wavelength: the first record as long as such a record is.
bool longrecords(const std::string& first, int nd) { return idel(first) == 4 * nd + 88; }

// One record of the reflection file from src in the format, with nd indices; long: with the
// wavelength.
int parse(const std::string& format, int nd, bool longform, RecordSource& src, Record& r) {
  if (longform)
    return recreadchecked(format, src,
                          {recarrin(r.ih, nd), r.i, r.sigi, r.iq, r.skip, r.itw, r.tbar, r.lambda,
                           recarrin(r.dircos, 6)});
  return recreadchecked(format, src,
                        {recarrin(r.ih, nd), r.i, r.sigi, r.iq, r.skip, r.itw, r.tbar, recarrin(r.dircos, 6)});
}

// In the run's reflection format.
int parse(const Pass& ps, RecordSource& src, Record& r) { return parse(formc.FormatRefl, ps.nd, ps.longform, src, r); }

int readfile(const Pass& ps, Record& r) {
  UnitSource src(91);
  return parse(ps, src, r);
}

// One line as the only record of a source.
class OneLine final : public RecordSource {
 public:
  explicit OneLine(const std::string& line) : line_(line) {}
  bool nextrecord(std::string& record) override {
    if (asked_++ > 0) return false;
    record = line_;
    return true;
  }
  bool whole() const { return asked_ == 1; }

 private:
  const std::string& line_;
  int asked_ = 0;
};

// The records of a file that fills the cache, parsed ahead by the threads: its lines (from its
// start, where the unit stands), each parsed alone, up to the end record or before the first
// line that does not give a whole record by itself; from there the pass reads the unit as
// before, so it meets such a line and its error as before.
struct ReadAhead {
  bool on = false;
  // Zero bits are a record's first state: the threads that parse them touch their pages first.
  static_assert(std::is_trivially_copyable_v<Record>);
  std::vector<Record, ZeroedAlloc<Record>> records;
  std::vector<long long> ends;  // the unit's position after each
  size_t next = 0;
  long long resume = -1;  // where the unit is read on after them; -1: the file ended
};
ReadAhead readahead;

// The line ends of b into a.ends: the lines as the unit reads them, up to a line end, without
// it and a carriage return before it; the last one also without a line end. Line k begins
// where line k - 1 ends. A record and a flag (good, cleared) for every line.
void splitlines(const std::string& b, ReadAhead& a, std::vector<char>& good) {
  for (size_t p = 0; p < b.size();) {
    const size_t nl = b.find('\n', p);
    p = nl == std::string::npos ? b.size() : nl + 1;
    a.ends.push_back(static_cast<long long>(p));
  }
  a.records.resize(a.ends.size());
  good.assign(a.ends.size(), 0);
}

// Line k of b as the unit reads it.
void lineof(const std::string& b, const ReadAhead& a, size_t k, std::string& line) {
  const size_t from = k > 0 ? static_cast<size_t>(a.ends[k - 1]) : 0;
  size_t to = static_cast<size_t>(a.ends[k]);
  if (to > from && b[to - 1] == '\n') --to;
  if (to > from && b[to - 1] == '\r') --to;
  line.assign(b, from, to - from);
}

// Lines are parsed in runs, which the threads take in turn.
constexpr size_t ParseRun = 64;
size_t parseruns(const ReadAhead& a) { return (a.ends.size() + ParseRun - 1) / ParseRun; }

// The records of run's lines of b into a.records, good[k] set for line k when it gives a whole
// record by itself.
void parserun(const std::string& b, const std::string& format, int nd, bool longform, ReadAhead& a,
              std::vector<char>& good, size_t run) {
  std::string line;
  const size_t k0 = run * ParseRun;
  for (size_t k = k0; k < std::min(k0 + ParseRun, a.ends.size()); ++k) {
    lineof(b, a, k, line);
    OneLine src(line);
    good[k] = parse(format, nd, longform, src, a.records[k]) == RecOk && src.whole();
  }
}

// The parsed lines up to the end record or before the first bad one kept in readahead; the
// unit left as reading every line through it leaves it: at the end, the end met.
void keepparsed(ReadAhead&& parsed, const std::vector<char>& good) {
  ReadAhead& a = readahead;
  a = std::move(parsed);
  const size_t n = a.ends.size();
  size_t kept = 0;
  while (kept < n && good[kept] != 0)
    if (a.records[kept++].ih[0] > 900) break;
  const bool all = kept == n;
  a.resume = all ? -1 : kept > 0 ? a.ends[kept - 1] : 0;
  std::string rest;
  if (unitseek(91, n > 0 ? a.ends.back() : 0) == UnitOk) unitreadrecord(91, rest);
  a.records.resize(kept);
  a.ends.resize(kept);
  a.on = true;
}

// Whether the file can be parsed ahead on the pass's threads.
bool aheadable() { return normeq.NThreads > 1 && formc.FormatRefl.find('/') == std::string::npos; }

// Into readahead, which the caller has cleared.
void parseahead(const Pass& ps) {
  if (!aheadable() || unittell(91) != 0) return;
  const std::string& b = wholefile();
  ReadAhead a;
  std::vector<char> good;
  splitlines(b, a, good);
  threadpooleach(normeq.NThreads, static_cast<int>(parseruns(a)),
                 [&](int run) { parserun(b, formc.FormatRefl, ps.nd, ps.longform, a, good, static_cast<size_t>(run)); });
  keepparsed(std::move(a), good);
}

// The first pass's file parsed on the workers while the run's preliminaries go on: its bytes,
// format and number of indices as they stood when the run began. The pass takes the records
// when its read key is the same; the one who takes the reading reads the file and splits it,
// the others wait for that and all then take runs of lines.
struct EarlyAhead {
  bool on = false;  // on the workers, not yet landed
  std::string name, format, bytes, part, key;  // part: bytespart of the bytes
  FileStamp stamp;
  int nd = 3;
  bool read = false, longform = false;
  ReadAhead ahead;
  std::vector<char> good;
  std::atomic<int> stage{0};  // 0 unread, 1 being read
  WaitWord split;             // 1 once read and split (or unreadable)
  std::atomic<size_t> nextrun{0};
  std::function<void(int)> job;
};
EarlyAhead early;

void readearly() {
  EarlyAhead& e = early;
  e.read = readwholefile(e.name, e.bytes, &e.stamp) && !e.bytes.empty();
  if (!e.read) return;
  splitlines(e.bytes, e.ahead, e.good);
  std::string first;
  lineof(e.bytes, e.ahead, 0, first);
  e.longform = longrecords(first, e.nd);
  e.part = bytespart(e.name, e.bytes);
  e.key = e.part + readingpart(e.format, e.nd, e.longform);
}

void earlyjob(int) {
  EarlyAhead& e = early;
  int unread = 0;
  if (e.stage.compare_exchange_strong(unread, 1, std::memory_order_acq_rel)) {
    readearly();
    e.split.store(1);
  } else {
    e.split.waituntil([](int split) { return split == 1; });
  }
  if (!e.read) return;
  for (size_t run; (run = e.nextrun.fetch_add(1, std::memory_order_relaxed)) < parseruns(e.ahead);)
    parserun(e.bytes, e.format, e.nd, e.longform, e.ahead, e.good, run);
}

// Ends the early parse; its bytes become those readkey holds when it read the unit's file.
void landearly() {
  EarlyAhead& e = early;
  if (!e.on) return;
  threadpoolendbackground();
  e.on = false;
  std::string name, form;
  if (!e.read || !unitinquire(91, name, form) || name != e.name) return;
  std::swap(wholefile(), e.bytes);
  byteskey.name = e.name;
  byteskey.stamp = e.stamp;
  byteskey.part = e.part;
}

// After landing: nothing of the early parse is kept, its bytes neither.
void dropearly() {
  EarlyAhead& e = early;
  e.read = false;
  e.part.clear();
  e.key.clear();
  e.ahead = ReadAhead();
  e.good.clear();
  std::string().swap(e.bytes);
}

// The early records into readahead when they are those of key; dropped either way.
bool takeearly(const std::string& key) {
  EarlyAhead& e = early;
  const bool same = e.read && key == e.key && aheadable() && unittell(91) == 0;
  if (same) keepparsed(std::move(e.ahead), e.good);
  dropearly();
  return same;
}

int nextahead(const Pass& ps, Record& r) {
  ReadAhead& a = readahead;
  if (a.next < a.records.size()) {
    r = a.records[a.next];
    // The end record leaves the unit after it, where the cache notes the end.
    if (r.ih[0] > 900) unitseek(91, a.ends[a.next]);
    ++a.next;
    return RecOk;
  }
  a.on = false;
  if (a.resume < 0) return RecEnd;
  unitseek(91, a.resume);
  return readfile(ps, r);
}

// The pass reads from the cache when it holds this file, else fills it.
void startreading(Pass& ps) {
  landearly();
  const std::string key = readkey(ps);
  ps.replay = !key.empty() && key == readcache.key;
  ps.filling = !key.empty() && !ps.replay;
  ps.nextcached = 0;
  if (ps.filling) {
    readcache.key.clear();
    readcache.records.clear();
  }
  readcache.filling = ps.filling ? key : std::string();
  readahead = ReadAhead();
  if (!ps.filling) dropearly();
  else if (!takeearly(key)) parseahead(ps);
  // The cache takes the records parsed ahead without growing on the way.
  if (readahead.on) readcache.records.reserve(readahead.records.size());
}

Got readrecord(Pass& ps) {
  Record& r = ps.rec;
  ++ps.nrecord;
  int code = RecOk;
  if (ps.replay) {
    if (ps.nextcached == readcache.records.size()) {
      unitseek(91, readcache.end);
      return Got::End;
    }
    r = readcache.records[ps.nextcached++];
  } else {
    r = Record();
    code = readahead.on ? nextahead(ps, r) : readfile(ps, r);
    // A pass read to its end leaves the records for the next.
    if (ps.filling && code == RecOk && r.ih[0] <= 900) readcache.records.push_back(r);
    if (ps.filling && (code == RecEnd || (code == RecOk && r.ih[0] > 900))) {
      readcache.key = readcache.filling;
      readcache.end = unittell(91);
      ps.filling = false;
    }
  }
  if (code == RecEnd) return Got::End;
  if (code != RecOk) {
    std::string name, form;
    unitinquire(91, name, form);
    fechybne(-1.f, -1.f, "the reflection file \"" + name + "\" cannot be read",
             "record " + std::to_string(ps.nrecord) + ": " + recerrortext(code), 0, 2);
    units.ErrFlag = 1;
    return Got::Failed;
  }
  if (r.ih[0] > 900) return Got::End;
  // A record cut short reads its missing fields as zeros: a data set or a domain out of range
  // would index past the tables.
  const bool anomblocks = atomy.RefOfAnom != 0;
  if (r.iq < 1 || (anomblocks && r.iq > std::max(atomy.NRad, 1)) || std::abs(r.itw) > MaxTwin) {
    std::string name, form;
    unitinquire(91, name, form);
    fechybne(-1.f, -1.f, "the reflection file \"" + name + "\" cannot be read",
             "record " + std::to_string(ps.nrecord) + ": the data set or the twin domain is out of range", 0, 2);
    units.ErrFlag = 1;
    return Got::Failed;
  }
  return Got::Ok;
}

// Listing line of the Fo/Fc list; kind 0 a computed reflection, 1 random overlap, 2 no
// contribution.
void listline(Pass& ps, int kind) {
  const int pr = ikey(RefPrint);
  if (pr == 0) return;
  if (!(klicer.ICycle == 0 || ps.closing)) return;
  if (std::abs(pr) == 2 && !ps.closing) return;
  if (!(pr >= 0 || ps.flag2 == '#' || ps.randomoverlap != 0)) return;
  const int nd = ps.nd;
  if (!ps.headerdone) {
    ps.headerdone = true;
    newpg(0);
    titulekvramecku(ps.closing ? "Fo/Fc list after last cycle" : "Fo/Fc list before first cycle");
    newln(1);
    unitwriterecord(units.ListingUnit, form.Header);
  }
  std::string line;
  if (kind == 0) {
    recwrite(form.FormatA,
             {recarr(refl.ih.data(), nd), refl.fo, refl.fc, refl.ac, refl.bc, refl.dyr, ps.sigu,
              ps.sqrtwdy, npcom.NRefRead, std::string(1, ps.flag1), std::string(1, ps.flag2),
              refl.sinthl, extin.Factor, refl.iq},
             line);
    if (ps.twinned) {
      line.resize(static_cast<size_t>(idel(line)));
      std::string tw;
      recwrite("(i3)", {ps.rec.itw}, tw);
      line += tw;
      if (static_cast<int>(line.size()) >= 4 * nd + 40) line.replace(4 * nd + 20, 20, "    ---       ---   ");
    }
  } else {
    recwrite("(6i4)", {recarr(refl.ih.data(), nd)}, line);
    line.resize(static_cast<size_t>(idel(line)));
    line += kind == 1 ? "  random overlap was detected" : "  no contribution to this reflection was found";
  }
  if (static_cast<int>(line.size()) > 128) line.resize(128);
  newln(1);
  const bool detail = ikey(RefTwDetail) >= 1 && (ps.twinned || ikey(RefOverlap) >= 1);
  if (!detail) {
    unitwriterecord(units.ListingUnit, line);
    return;
  }
  for (char& c : line) {
    if (c != ' ') break;
    c = '>';
  }
  unitwriterecord(units.ListingUnit, line);
  const int ncol = ikey(RefOverlap) >= 1 ? 2 : 1;
  for (int c = 1; c <= ncol; ++c) {
    for (int d = 1; d <= ps.ntw; ++d) {
      const int* row = ps.rows[c - 1].data() + 6 * (d - 1);
      std::string det;
      if (row[0] > 900) {
        det.assign(static_cast<size_t>(4 * nd), ' ');
        for (int i = 1; i <= nd; ++i) det[static_cast<size_t>(4 * i - 1)] = '-';
      } else {
        recwrite("(6i4)", {recarr(row, nd)}, det);
      }
      std::string vals;
      recwrite("(10x,3f10.4)", {refl.fcq(d, c), refl.acq(d, c), refl.bcq(d, c)}, vals);
      newln(1);
      unitwriterecord(units.ListingUnit, det + vals);
    }
  }
}

bool absentbycentring(const int* row, int nd) {
  const int kp = metrics.KPhase;
  for (int l = 2; l <= symm.NLattVec; ++l) {
    float t = 0.f;
    for (int i = 1; i <= nd; ++i) t += symm.CentrVec(i, l, 1, kp) * static_cast<float>(row[i - 1]);
    if (std::fabs(t - std::round(t)) > 1.0e-4f) return true;
  }
  return false;
}

enum class Next { Go, Skip, Stop };

// What a reflection computed on a thread leaves besides its state: the used count and group
// of refloopbefore and, when it stops the pass, the message shown when it is committed.
struct SfSide {
  int nused = 0;
  int group = 0;
  std::string title, detail;
};

// sin(th)/lambda of a domain's reflection row into refl; the measured reflection's (s0, sq0)
// where the lengths agree, so that equal lengths give the same form factors.
void domainangle(Refl& refl, const int* row, float s0, float sq0) {
  float h[3], s = 0.f, sq = 0.f;
  fromindsinthl(row, h, s, sq, 1, 0);
  const bool same = std::fabs(sq - sq0) <= 1.0e-6f * sq0;
  refl.sinthl = same ? s0 : s;
  refl.sinthlq = same ? sq0 : sq;
}

// Structure factors of every column and domain on the state w. Skip: read the next group;
// Stop: the pass ends (result set). With w.failure set (a thread) nothing global is written:
// side keeps what the commit applies; the twin rows of column 1 are then already in ps.
Next structurefactors(Pass& ps, SfWork& w, SfSide& side, bool rowsdone, int& listunit, int& result) {
  Refl& refl = *w.refl;
  Ind& ind = *w.ind;
  const int nd = ps.nd, ntw = ps.ntw;
  const bool deriv = !ps.closing;
  const int overlap = ikey(RefOverlap);
  const bool fsquare = ikey(RefFSquare) == 1;
  auto& DA = w.derivs->DA;
  w.extin->Factor = w.extin->FactorRoot = 1.f;
  ps.haspartner = false;
  ps.fc1 = ps.fc2 = 0.f;
  for (int c = 1; c <= 2; ++c) {
    int* rows = ps.rows[c - 1].data();
    if (!ps.twinned) {
      for (int i = 0; i < 6; ++i) rows[i] = i < nd ? refl.ih(i + 1) : 0;
    } else {
      refl.sumvfc2 = 0.f;
      if (c == 1 && !ps.groups) {
        if (!rowsdone) settw(refl.ih.data(), rows, ps.rec.itw, ps.randomoverlap);
      } else if (c == 2) {
        for (int d = 1; d <= ntw; ++d) {
          const int* r1 = ps.rows[0].data() + 6 * (d - 1);
          int* r2 = rows + 6 * (d - 1);
          for (int i = 0; i < 6; ++i) r2[i] = r1[i];
          if (r1[0] > 900) continue;
          const int sgn = r1[3] >= 0 ? 1 : -1;
          for (int i = 0; i < 4; ++i) r2[i] = r1[i] + twinc.OverlapVec(i + 1) * sgn;
        }
      }
    }
    if (deriv) clearderivs(ps, DA);
    if (c == 1 && metrics.KPhase == 1) ind.reflclass = -999;
    // Each domain's reflection is scattered at its own angle; the form factors of w are kept
    // while the angle and the phase stay those they were computed for.
    const float s0 = refl.sinthl, sq0 = refl.sinthlq;
    float fs = -1.f;
    int fphase = 0;
    for (int d = 1; d <= ntw; ++d) {
      refl.itw = d;
      domainphase(d);
      if (ps.twinned && ps.randomoverlap != 0) {
        if (ikey(RefIndTw) != 1) return Next::Skip;
        refl.notused = 0;
        return Next::Go;
      }
      refl.fc = 0.f;
      refl.fcq(d, c) = 0.f;
      refl.fcq2(d) = 0.f;
      const int* row = rows + 6 * (d - 1);
      for (int i = 1; i <= 6; ++i) ind.ihpart(i, 1) = i <= nd ? row[i - 1] : 0;
      if (d == 1 && c == 1)
        for (int i = 0; i < 6; ++i) ps.memih[i] = row[i];
      refl.absent = row[0] > 900 || absentbycentring(row, nd);
      if (ps.twinned && !refl.absent) domainangle(refl, row, s0, sq0);
      if (!refl.absent) {
        int status = 0;
        const bool kept = fs == refl.sinthl && fphase == metrics.KPhase;
        refloopbefore(w, c, status, side.nused, side.group, side.title, !kept);
        fs = refl.sinthl;
        fphase = metrics.KPhase;
        if (status != 0) {
          refl.sinthl = s0;
          refl.sinthlq = sq0;
        }
        if (status == 1) return Next::Skip;
        if (status == 2) {
          if (w.failure != nullptr) side.detail = *w.failure;
          result = 1;
          return Next::Stop;
        }
      }
      int ipass = c;
      calc(w, ipass);
      refl.sinthl = s0;
      refl.sinthlq = sq0;
      if (*w.errflag != 0) {
        *w.errflag = 0;
        if (w.failure != nullptr && !w.failure->empty()) {
          side.title = CalcFailureTitle;
          side.detail = *w.failure;
        }
        result = 1;
        return Next::Stop;
      }
      if (w.failure == nullptr && !refl.absent && refinfokolaps(listunit) == 1) {
        result = 1;
        return Next::Stop;
      }
    }
    if (deriv) {
      const float k = scal.Scale(refl.iq);
      float r = 0.f;
      if (fsquare) {
        if (k != 0.f) DA[refl.iq] = refl.fc * refl.fc / k;
        r = 1.f;
      } else if (refl.fc > 0.f) {
        if (k != 0.f) DA[refl.iq] = refl.fc / k;
        r = 0.5f / refl.fc;
      }
      for (int d = 2; d <= ntw; ++d)
        DA[scal.MaxSc - twin.NFractions + d] = r * (refl.fcq2(d) - refl.fcq2(1));
    }
    if (ps.twinned) refl.fc = std::sqrt(std::max(refl.sumvfc2, 0.f));
    if (overlap == 0) return Next::Go;
    const int last = lastparameter();
    if (c == 2) {
      ps.fc2 = refl.fc;
      const float fc = std::sqrt(ps.fc2 * ps.fc2 + ps.fc1 * ps.fc1);
      refl.fc = fc;
      ps.haspartner = true;
      if (ps.closing && !ps.twinned) {
        if (fc <= 0.f) {
          ps.ov.fo1 = refl.fo;
          ps.ov.sig1 = ps.sigf;
        } else {
          ps.ov.fo1 = refl.fo * ps.fc1 / fc;
          ps.ov.sig1 = ps.sigf * ps.fc1 / fc;
        }
        const float q = refl.fo * refl.fo - ps.fc2 * ps.fc2;
        ps.ov.fo2 = q > 0.f ? std::sqrt(q) : 0.f;
        ps.ov.sig2 = ps.sigf;
      }
      if (deriv) {
        const float f = fc > 0.f ? 1.f / fc : 0.f;
        for (int p = 1; p <= last; ++p) DA[p] = (ps.fc2 * DA[p] + ps.fc1 * ps.dersave[p]) * f;
      }
      for (int i = 0; i < 6; ++i) refl.ih(i + 1) = ps.ihsave[i];
      return Next::Go;
    }
    for (int i = 0; i < 6; ++i) ps.ihsave[i] = refl.ih(i + 1);
    if (rkey(RefOverDiff) > 0.f) {
      float h[3], dev[3];
      indrealfromind(refl.ih.data(), h, 1);
      chngind(h, refl.ih.data(), 1, dev, overlap, 2, true);
      float s = 0.f, sq = 0.f;
      fromindsinthl(refl.ih.data(), dev, s, sq, 1, 1);
      const float st = std::min(1.f, passlambda(refl.kdatb) * s);
      if (std::asin(st) * kToDegF > rkey(RefOverDiff)) {
        for (int i = 0; i < 6; ++i) refl.ih(i + 1) = ps.ihsave[i];
        for (int d = 1; d <= ntw; ++d) {
          refl.fcq(d, 2) = refl.acq(d, 2) = refl.bcq(d, 2) = 0.f;
          ps.rows[1][6 * (d - 1)] = 999;
        }
        return Next::Go;
      }
    } else {
      const int sgn = refl.ih(4) >= 0 ? 1 : -1;
      for (int j = 1; j <= 4; ++j) refl.ih(j) += twinc.OverlapVec(j) * sgn;
    }
    if (deriv) ps.dersave.assign(DA.begin(), DA.begin() + last + 1);
    ps.fc1 = refl.fc;
  }
  return Next::Go;
}

// Weight, residual and the "#" mark; false when "skipbad" takes the reflection out.
bool weigh(Pass& ps) {
  const bool fsquare = ikey(RefFSquare) == 1;
  refl.dyr = refl.dy = refl.fo - refl.fc;
  const int wk = ikey(RefWeight);
  float w;
  if (wk == 0) {
    w = ps.sigu > 0.f ? 1.f / (ps.sigu * ps.sigu) : 0.f;
  } else if (wk == 1) {
    w = 1.f;
  } else {
    const float fo = refl.fo;
    w = 1.f / (2.f * rkey(RefYoMin) + fo + 2.f * fo * fo / rkey(RefYoMax));
    if (fsquare) w = ps.fi > 0.f ? w / (4.f * ps.fi) : 0.f;
  }
  if (ikey(RefWtSnThL) == 1) w *= std::exp(-refl.sinthl * refl.sinthl);
  refl.wt = w;
  if (fsquare) {
    refl.dy = ps.fi - refl.fc * refl.fc;
    ps.sigu = refl.less == 0 && refl.fo > 0.f ? ps.sigu * 0.5f / refl.fo : std::sqrt(0.5f * ps.sigu);
  }
  ps.sqrtwdy = refl.dy * std::sqrt(w);
  refl.wdy2 = ps.sqrtwdy * ps.sqrtwdy;
  refl.wfo2 = fsquare ? w * ps.fi * ps.fi : w * refl.fo * refl.fo;
  ps.flag2 = std::fabs(ps.sqrtwdy) > rkey(RefBadRef) ? '#' : ' ';
  if (ps.flag2 == '#' && ikey(RefSkipBad) == 1) {
    --npcom.NUsed;
    if (ps.closing && unitopened(80)) unitbackspace(80);
    ++npcom.NSkipBad;
    return false;
  }
  return true;
}

// The rest of one reflection after its structure factors: the lists, the result records,
// the weight and the sums. Stop: the pass ends (result set).
Next commitone(Pass& ps, Next next, int& result) {
  if (next == Next::Skip) return Next::Go;
  if (ps.randomoverlap != 0) {
    listline(ps, 1);
    return Next::Go;
  }
  if (refl.notused == 1) {
    listline(ps, 2);
    return Next::Go;
  }
  if (ps.closing) {
    if (ps.m80 != nullptr) m80write(*ps.m80);
    else m80records(ps.rows[0].data(), ps.memih, refl.fo, ps.sigf, ps.sigu, ps.haspartner ? &ps.ov : nullptr);
    if (ikey(RefFofc) != 0) m83record(refl.fo, refl.fc, ps.sigf, refl.less == 0);
  } else {
    dsetall();
  }
  if (ikey(RefSimul) != 0) return Next::Go;
  if (!weigh(ps)) {
    listline(ps, 0);
    return Next::Go;
  }
  rfactorsuma();
  for (int j = 1; j <= ps.nd; ++j) {
    rfact.IHMin(j) = std::min(rfact.IHMin(j), refl.ih(j));
    rfact.IHMax(j) = std::max(rfact.IHMax(j), refl.ih(j));
  }
  if (klicer.StatListing != 0) {
    contr(2);
    if (ps.nd > 3) contrm(2, ind.reflclass - 1);
  }
  if (ikey(RefDerPrint) != 0) {
    pisder(refl.ih.data(), ps.sigu, ps.sqrtwdy, npcom.NRefRead, ps.flag1, ps.flag2);
    if (ikey(RefDerPrint) > 0) {
      // The derivatives of one reflection were asked for: the run ends here.
      result = 2;
      return Next::Stop;
    }
  }
  if (!ps.closing) {
    if (ps.compressed != nullptr) sumarefinelater(ps.compressed, refl.wt, refl.dy);
    else sumarefine();
    if (units.ErrFlag != 0) {
      result = 1;
      return Next::Stop;
    }
  }
  listline(ps, 0);
  return Next::Go;
}

constexpr int NoGroup = -1;  // refloopbefore did not set the reflection group

// The reflection as a pending one keeps it: the fields of Refl with the per-domain values of
// the first ntw domains only (the rest is not read; Refl holds them for every possible domain
// and is 18 KB).
struct ReflRecord {
  Arr1<int, 6> ih;
  float sinthl = 0.f, sinthlq = 0.f;
  int iq = 1, kdatb = 1, itw = 1;
  bool absent = false;
  int notused = 0;
  float fo = 0.f, fc = 0.f, ac = 0.f, bc = 0.f, dy = 0.f, dyr = 0.f, wfo2 = 0.f, wdy2 = 0.f, wt = 0.f;
  int less = 0;
  Arr1<float, MaxPhase> f000;
  Arr1<float, 6> dircos;
  float sumvfc2 = 0.f;
  Arr1<float, 6> mpsum;
  std::vector<float> domains;  // per domain fcq, acq, bcq of columns 1 and 2, fcq2, a0q, b0q
};

constexpr int DomainValues = 9;

// The fields that both have, from one to the other.
template <class To, class From>
void commonfields(To& to, const From& from) {
  to.ih = from.ih;
  to.sinthl = from.sinthl;
  to.sinthlq = from.sinthlq;
  to.iq = from.iq;
  to.kdatb = from.kdatb;
  to.itw = from.itw;
  to.absent = from.absent;
  to.notused = from.notused;
  to.fo = from.fo;
  to.fc = from.fc;
  to.ac = from.ac;
  to.bc = from.bc;
  to.dy = from.dy;
  to.dyr = from.dyr;
  to.wfo2 = from.wfo2;
  to.wdy2 = from.wdy2;
  to.wt = from.wt;
  to.less = from.less;
  to.f000 = from.f000;
  to.dircos = from.dircos;
  to.sumvfc2 = from.sumvfc2;
  to.mpsum = from.mpsum;
}

void keeprefl(ReflRecord& to, const Refl& from, int ntw) {
  commonfields(to, from);
  to.domains.resize(static_cast<size_t>(DomainValues * ntw));
  float* v = to.domains.data();
  for (int d = 1; d <= ntw; ++d, v += DomainValues) {
    for (int c = 1; c <= 2; ++c) {
      v[3 * c - 3] = from.fcq(d, c);
      v[3 * c - 2] = from.acq(d, c);
      v[3 * c - 1] = from.bcq(d, c);
    }
    v[6] = from.fcq2(d);
    v[7] = from.a0q(d);
    v[8] = from.b0q(d);
  }
}

void putrefl(Refl& to, const ReflRecord& from, int ntw) {
  commonfields(to, from);
  const float* v = from.domains.data();
  for (int d = 1; d <= ntw; ++d, v += DomainValues) {
    for (int c = 1; c <= 2; ++c) {
      to.fcq(d, c) = v[3 * c - 3];
      to.acq(d, c) = v[3 * c - 2];
      to.bcq(d, c) = v[3 * c - 1];
    }
    to.fcq2(d) = v[6];
    to.a0q(d) = v[7];
    to.b0q(d) = v[8];
  }
}

// A reflection read and selected, waiting for its structure factors on a thread and its
// commit in file order: the pass and reflection state as the reading left it, and what the
// computation gave.
struct Pending {
  Pass ps;
  ReflRecord refl;
  float tbar = 0.f;
  int nrefread = 0;
  Next next = Next::Go;
  int result = 0;
  SfSide side;
  int reflclass = 0;
  float factor = 1.f, factorroot = 1.f;
  std::vector<float> da;  // the derivatives at the refined places, from da[1]
  std::vector<M80Line> m80;  // the result records of the closing pass
};

// Reflections computed on threads: each thread has its own copies. The pass goes by blocks:
// while the other threads compute one block and add the full blocks of the normal equations
// to the matrix, this thread commits the block before it in file order and reads the next;
// so the results do not depend on the number of threads. The blocks go round three sets: the
// derivatives of the one committed last are read by the tasks of the normal equations while
// the threads compute the next block into another.
struct Threads {
  Threads(std::vector<SfThread>& copies, std::vector<Pending>& block, std::vector<Pending>& computed,
          std::vector<Pending>& committed)
      : copies(copies), block(block), computed(computed), committed(committed) {}
  std::vector<SfThread>& copies;
  std::vector<Pending>& block;      // being read; the first used are pending
  std::vector<Pending>& computed;   // the first ncomputed on the threads or computed
  std::vector<Pending>& committed;  // committed last
  size_t used = 0, ncomputed = 0;
  size_t blocksize = 0;
  std::vector<int> places;  // refined places of the derivative vector
  std::vector<std::pair<int, int>> runs;  // the same as runs of consecutive places
  bool direct = false;       // they are those of the normal equations, in the same order
  bool m80 = false;          // the threads make the result records of the closing pass
  // The block on the threads: its reflections and the tasks of the normal equations, taken
  // in turn by each thread from the counters.
  bool running = false;
  std::atomic<size_t> nextrefl{0};
  std::atomic<int> nexttask{0};
  int ntasks = 0;
  std::function<void(int)> job;
};

// Whether the pass can compute its reflections on threads: one phase, no modulation (the
// integration's global state; the Bessel method's accuracy mark must be tested after the
// reflection that set it), no derivative test, atoms to compute and, with derivatives, no
// constraint (the threads carry only the refined places).
bool threadable(bool deriv) {
  if (normeq.NThreads <= 1 || cm4.NAtCalc <= 0) return false;
  if (deriv && !dsetallidle()) return false;
  if (ikey(RefDerPrint) != 0 || ikey(RefDerTest) != 0 || accur.accfail != 0) return false;
  if (modul.NDimI > 0) return false;
  if (metrics.NPhase > 1 || metrics.KPhase != 1) return false;
  const int ntw = twin.NTwin > 0 ? twin.NTwin : 1;
  for (int d = 1; d <= ntw; ++d)
    if (phaseofdomain(d) != 1) return false;
  return true;
}

// The structure factors of pending reflection p on the copies c.
void computepending(Pass& ps, Threads& th, Pending& p, SfThread& c, int listunit) {
  SfWork w = c.work();
  putrefl(c.refl, p.refl, ps.ntw);
  c.extin.Tbar = p.tbar;
  c.errflag = 0;
  c.failure.clear();
  int unit = listunit;
  p.next = structurefactors(p.ps, w, p.side, true, unit, p.result);
  keeprefl(p.refl, c.refl, ps.ntw);
  p.reflclass = c.ind.reflclass;
  p.factor = c.extin.Factor;
  p.factorroot = c.extin.FactorRoot;
  if (th.m80 && p.next == Next::Go)
    m80lines(c.refl, p.ps.rows[0].data(), p.ps.memih, c.refl.fo, p.ps.sigf, p.ps.sigu,
             p.ps.haspartner ? &p.ps.ov : nullptr, p.m80);
  else
    p.m80.clear();
  if (!ps.closing && p.next == Next::Go) {
    p.da.resize(th.places.size() + 1);
    float* to = p.da.data() + 1;
    for (const auto& [first, count] : th.runs) to = std::copy_n(c.derivs.DA.data() + first, count, to);
  }
}

// Commits the first n computed reflections in file order; false when the pass ended (result
// set): nothing after a reflection that stopped it is committed.
bool commitblock(Pass& ps, const Threads& th, std::vector<Pending>& block, size_t n, int& result) {
  const bool deriv = !ps.closing;
  for (size_t k = 0; k < n; ++k) {
    Pending& p = block[k];
    p.ps.headerdone = ps.headerdone;
    putrefl(refl, p.refl, ps.ntw);
    extin.Tbar = p.tbar;
    extin.Factor = p.factor;
    extin.FactorRoot = p.factorroot;
    ind.reflclass = p.reflclass;
    npcom.NUsed += p.side.nused;
    if (p.side.group != NoGroup) klicer.KRefGroup = p.side.group;
    npcom.NRefRead = p.nrefread;
    if (p.next == Next::Stop) {
      if (!p.side.title.empty()) {
        fechybne(-1.f, -1.f, p.side.title, p.side.detail, 0, 2);
        units.ErrFlag = 0;
      }
      result = p.result;
      return false;
    }
    p.ps.compressed = nullptr;
    p.ps.m80 = th.m80 && p.next == Next::Go ? &p.m80 : nullptr;
    if (deriv && p.next == Next::Go) {
      if (th.direct)
        p.ps.compressed = p.da.data();
      else
        for (size_t i = 0; i < th.places.size(); ++i) derivs.DA[static_cast<size_t>(th.places[i])] = p.da[i + 1];
    }
    const Next next = commitone(p.ps, p.next, result);
    ps.headerdone = p.ps.headerdone;
    if (next == Next::Stop) return false;
  }
  return true;
}

// Waits for the block on the threads, taking its remaining work here meanwhile.
void finish(Threads& th) {
  if (!th.running) return;
  th.job(0);
  threadpoolfinish();
  normeqdone();
  th.running = false;
}

// Commits computed reflections with the record being read kept aside.
bool commitaside(Pass& ps, Threads& th, std::vector<Pending>& block, size_t n, int& result) {
  if (n == 0) return true;
  const Refl readrefl = refl;
  const float readtbar = extin.Tbar;
  const int nread = npcom.NRefRead;
  if (!commitblock(ps, th, block, n, result)) return false;
  refl = readrefl;
  extin.Tbar = readtbar;
  npcom.NRefRead = nread;
  return true;
}

// The ncomputed reflections of th.computed to the threads, with the blocks of the normal
// equations queued so far.
void launch(Pass& ps, Threads& th, int listunit) {
  if (th.ncomputed == 0) return;
  th.ntasks = ps.closing ? 0 : normeqtake();
  th.nextrefl = 0;
  th.nexttask = 0;
  const size_t n = th.ncomputed;
  // The large tasks of the matrix first, so that the threads end together on reflections,
  // which they take a few at a time.
  th.job = [&ps, &th, n, listunit](int t) {
    for (int k; (k = th.nexttask.fetch_add(1)) < th.ntasks;) normeqtask(k);
    SfThread& c = th.copies[static_cast<size_t>(t)];
    constexpr size_t Run = 4;
    for (size_t k; (k = th.nextrefl.fetch_add(Run)) < n;)
      for (size_t j = k; j < std::min(k + Run, n); ++j) computepending(ps, th, th.computed[j], c, listunit);
  };
  th.running = true;
  threadpoolstart(normeq.NThreads, th.job, PoolWork::Shared);
}

// The block read goes to the threads once the one before it is computed, and that one is
// committed here meanwhile; the one committed before it is then read into. False when the
// pass ended (result set).
bool advance(Pass& ps, Threads& th, int listunit, int& result) {
  finish(th);
  // The block read to the threads, the one computed to be committed, the one committed before
  // free for reading.
  std::swap(th.block, th.computed);
  std::swap(th.block, th.committed);
  const size_t ncommit = th.ncomputed;
  th.ncomputed = th.used;
  th.used = 0;
  launch(ps, th, listunit);
  return commitaside(ps, th, th.committed, ncommit, result);
}

// Computes and commits every pending reflection; false when the pass ended (result set).
// With derivatives the block read last goes to the threads only once the one before it is
// committed, so that the blocks of the normal equations of that one go with it rather than
// wait for the end of the pass. The set of that one is read into (when the pass goes on)
// only after the threads have written its rows, with the last block; without a last block
// it goes round the sets as in advance, whose next batch writes them.
bool flush(Pass& ps, Threads& th, int listunit, int& result) {
  if (ps.closing || th.used == 0) {
    if (!advance(ps, th, listunit, result)) return false;
  } else {
    finish(th);
    const size_t ncommit = th.ncomputed;
    th.ncomputed = 0;
    if (!commitaside(ps, th, th.computed, ncommit, result)) return false;
    std::swap(th.block, th.computed);
    th.ncomputed = th.used;
    th.used = 0;
    launch(ps, th, listunit);
  }
  finish(th);
  const size_t n = th.ncomputed;
  th.ncomputed = 0;
  return commitaside(ps, th, th.computed, n, result);
}

void endofpass(Pass& ps, int& result) {
  if (klicer.ProgressMark != 0) {
    int ich = 0;
    feflowchartevent(npcom.NRefRead, ich);
  }
  if (ikey(RefSimul) != 0) return;
  if (ortho.NOrtho > 0) trortho(1);
  const int p = npcom.NParPos;
  auto gof = [&](double sum, int n) {
    return n - p <= 1 ? -0.01f : static_cast<float>(std::sqrt(sum / (n - p - 1)));
  };
  npcom.GOFAll = gof(rfact.WRNumAll(1), rfact.NAll(1));
  npcom.GOFObs = gof(rfact.WRNumObs(1), rfact.NObs(1));
  if (ps.closing) m80end();
  comsg.NRefPass = npcom.NRefRead;
  if (cm4.NAtCalc <= 0) {
    result = 2;
    return;
  }
  if (klicer.StatListing != 0 && npcom.NUsed > 0) {
    contr(3);
    if (ps.nd > 3) contrm(3, 0);
  }
  summary91();
}

// The pass's state at its start: its switches, the derivatives cleared, the scales squared for
// refinement on F^2, the listing started and the reading opened; false after an error.
bool openpass(Pass& ps, int& result) {
  ps.nd = modul.NDim;
  ps.ntw = twin.NTwin > 0 ? twin.NTwin : 1;
  ps.twinned = ps.ntw > 1;
  ps.groups = units.HKLF5Form == 1;
  ps.closing = klicer.LastCycle != 0;
  for (auto& r : ps.rows) r.assign(static_cast<size_t>(6 * ps.ntw), 0);
  int nprev = comsg.NRefPass;
  refloopnuluj(nprev);
  if (units.ErrFlag != 0) {
    result = 2;
    return false;
  }
  if (ikey(RefFSquare) == 1)
    for (int k = 1; k <= scal.MaxSc; ++k) scal.Scale(k) *= scal.Scale(k);
  if (klicer.StatListing != 0) {
    contr(1);
    if (ps.nd > 3) contrm(1, 0);
  }
  {
    std::string first;
    if (unitreadrecord(91, first) == UnitOk) {
      ps.longform = longrecords(first, ps.nd);
      unitbackspace(91);
    }
  }
  startreading(ps);
  return true;
}

// Pages of a fresh vector that are zero already are only read: most of these places are never
// written in a pass.
void clearonce(DerivVector& DA) {
  zerofill(DA.data() + 1, std::min<size_t>(NClearDerivs, DA.size() - 1) * sizeof(float));
}

// The copies of the threads brought up to date and the blocks they share out.
void sharethreads(Pass& ps, Threads& th) {
  auto& copies = th.copies;
  if (copies.size() < static_cast<size_t>(normeq.NThreads)) copies.resize(static_cast<size_t>(normeq.NThreads));
  // Copy t is brought up to date on thread t, which computes on it, in that thread's cache.
  const size_t n = static_cast<size_t>(normeq.NThreads);
  threadpoolrun(normeq.NThreads, [&](int t) {
    for (size_t k = static_cast<size_t>(t); k < copies.size(); k += n) {
      copies[k].refresh();
      if (!ps.clearall) clearonce(copies[k].derivs.DA);
    }
  });
  // Blocks large enough to share out, small enough that the threads do not wait long for the
  // first one.
  th.blocksize = 64 * static_cast<size_t>(normeq.NThreads);
  // Taken whole: growing it would copy every record made so far.
  th.block.reserve(th.blocksize);
  th.computed.reserve(th.blocksize);
  th.committed.reserve(th.blocksize);
  refinedplaces(th.places);
  placeruns(th.places, th.runs);
  th.m80 = ps.closing && unitopened(80);
  th.direct = normeq.N == npcom.NPar && normeq.Places == th.places && normeq.N == static_cast<int>(th.places.size());
}

// The refined places below the atoms and above the overall ones, which each reflection clears.
void clearedplaces(Pass& ps, std::vector<int>& clearplaces) {
  std::vector<int> refined;
  refinedplaces(refined);
  for (int p : refined)
    if (p > NOverallPlaces && p <= NClearDerivs) clearplaces.push_back(p);
  ps.clearplaces = &clearplaces;
  clearonce(derivs.DA);
}

// What the steps of the loop over the reflections share.
struct Loop {
  Pass& ps;
  Threads& th;
  int& stopflag;
  int& listunit;
  int& result;
  bool simul, noatoms, threaded;
  int derprint, dertest;
};

// Pending reflections are committed before anything that must follow them.
bool flushed(Loop& l) { return flush(l.ps, l.th, l.listunit, l.result); }

// The pass ends early (a failed read, cancelled): what is pending committed, result 1.
void abandon(Loop& l) {
  if (!flushed(l)) return;
  l.result = 1;
  if (ortho.NOrtho > 0) trortho(1);
}

// The next reflection's record; with HKLF5 groups the records of its group, their domains'
// indices into the rows.
Got readgroup(Pass& ps) {
  const int nd = ps.nd;
  if (ps.groups)
    for (int d = 0; d < ps.ntw; ++d) {
      for (int i = 0; i < 6; ++i) ps.rows[0][6 * d + i] = 0;
      ps.rows[0][6 * d] = 999;
    }
  Got got;
  for (;;) {
    got = readrecord(ps);
    if (got != Got::Ok) break;
    if (ps.rec.itw == 0) ps.rec.itw = 1;
    if (!ps.groups) break;
    const int d = std::min(std::abs(ps.rec.itw), MaxTwin);
    if (d <= ps.ntw)
      for (int i = 0; i < 6; ++i) ps.rows[0][6 * (d - 1) + i] = i < nd ? ps.rec.ih[i] : 0;
    if (ps.rec.itw > 0) break;
  }
  return got;
}

// The record into the reflection: indices, scale, direction cosines, domain, mean path, its
// wavelength and sin(theta)/lambda; false when what was pending could not be committed.
bool takerecord(Loop& l) {
  const Record& r = l.ps.rec;
  const int nd = l.ps.nd;
  const int d = std::min(std::abs(r.itw), MaxTwin);
  for (int i = 1; i <= 6; ++i) refl.ih(i) = i <= nd ? r.ih[i - 1] : 0;
  refl.iq = r.iq;
  for (int i = 1; i <= 6; ++i) refl.dircos(i) = r.dircos[i - 1];
  domainphase(d);
  extin.Tbar = r.tbar > 0.f ? r.tbar : 1.5f * rkey(RefRadius);
  if (atomy.RefOfAnom == 0) {
    refl.kdatb = 1;
    if (r.lambda > 0.f) {
      // The reflection's own wavelength holds until the next record that gives one.
      if (r.lambda != atomy.LamAve && !flushed(l)) return false;
      atomy.LamAve = r.lambda;
      if (atomy.NRad >= 1) atomy.Lambda(1) = r.lambda;
    }
  } else {
    refl.kdatb = r.iq;
  }
  float h[3];
  fromindsinthl(refl.ih.data(), h, refl.sinthl, refl.sinthlq, 1, 0);
  return true;
}

// Fo and the sigmas of I and F with the instability factor (simulation: unit weights); false
// after an error.
bool sigmas(Loop& l) {
  Pass& ps = l.ps;
  const Record& r = ps.rec;
  ps.fi = r.i;
  ps.sigi = r.sigi;
  if (l.simul) {
    refl.less = 0;
    refl.fo = ps.fi > 0.f ? std::sqrt(ps.fi) : 0.f;
    ps.sigu = 1.f;
    if (ikey(RefFSquare) == 1) ps.sigi = 0.f;
    else ps.sigf = 0.f;
    return true;
  }
  if (ps.sigi <= 0.f) {
    if (!flushed(l)) return false;
    fechybne(-1.f, -1.f, "the reflection : (" + indexlist(r.ih, ps.nd) + ") has unreallictic sig(I)", "", 0, 4);
    if (units.ErrFlag != 0) {
      l.result = 2;
      return false;
    }
    ps.sigi = 0.1f;
  }
  refl.less = ps.fi <= rkey(RefSigLevel) * ps.sigi ? 1 : 0;
  refl.fo = ps.fi > 0.f ? std::sqrt(ps.fi) : 0.f;
  ps.sigf = ps.fi > 0.01f * ps.sigi ? ps.sigi * 0.5f / refl.fo : std::sqrt(ps.sigi) / 0.2f;
  const float u = rkey(RefUnstab);
  ps.sigf = std::sqrt((u * refl.fo) * (u * refl.fo) + ps.sigf * ps.sigf);
  ps.sigi = std::sqrt((2.f * u * ps.fi) * (2.f * u * ps.fi) + ps.sigi * ps.sigi);
  ps.sigu = ikey(RefFSquare) == 1 ? ps.sigi : ps.sigf;
  return true;
}

// The reflection counted, in the progress window when there is one; false when it was
// cancelled there.
bool progress(Loop& l) {
  if (klicer.ProgressMark == 0) {
    ++npcom.NRefRead;
    return true;
  }
  int ich = 0;
  feflowchartevent(npcom.NRefRead, ich);
  if (ich != 0 && eventrefine(ich, l.stopflag) == 1) {
    // Cancelled from the progress window.
    abandon(l);
    return false;
  }
  return true;
}

// Whether the reflection takes part: from the printed or tested one on, else observed or
// unobserved ones used, within the sin(theta)/lambda limits, not skipped by its flag nor by
// the "dontuse" conditions.
bool usable(const Loop& l) {
  const Record& r = l.ps.rec;
  if (l.derprint != 0) return npcom.NRefRead >= l.derprint;
  if (l.dertest > 0) return npcom.NRefRead >= l.dertest;
  bool use = true;
  if (refl.less == 1 && ikey(RefUseUnobs) != 1) use = false;
  if (refl.sinthl < rkey(RefSnlMn) || refl.sinthl > rkey(RefSnlMx)) use = false;
  for (int k = 1; k <= klicer.NSkipFlag && use; ++k)
    if (r.skip == klicer.SkipFlag(k)) use = false;
  if (use && dontuse(r.ih, l.ps.nd)) use = false;
  return use;
}

// The reflection kept for the threads' next block, the block launched when full; false after
// an error.
bool queue(Loop& l) {
  Pass& ps = l.ps;
  Threads& th = l.th;
  if (ps.twinned && !ps.groups) {
    refl.sumvfc2 = 0.f;
    settw(refl.ih.data(), ps.rows[0].data(), ps.rec.itw, ps.randomoverlap);
  }
  if (th.used == th.block.size()) th.block.emplace_back();
  Pending& p = th.block[th.used++];
  p.ps = ps;
  keeprefl(p.refl, refl, ps.ntw);
  p.next = Next::Go;
  p.result = 0;
  p.side = SfSide();
  p.reflclass = 0;
  p.factor = p.factorroot = 1.f;
  p.tbar = extin.Tbar;
  p.nrefread = npcom.NRefRead;
  p.side.group = NoGroup;
  return th.used < th.blocksize || advance(ps, th, l.listunit, l.result);
}

// The reflection computed and committed here; with the derivative test computed again after
// each shift until the user quits. False when the pass stops.
bool serial(Loop& l) {
  Pass& ps = l.ps;
  SfWork w = serialwork();
  Next next = Next::Go;
  for (int testmode = 0;;) {
    SfSide side;
    side.group = klicer.KRefGroup;
    next = structurefactors(ps, w, side, false, l.listunit, l.result);
    npcom.NUsed += side.nused;
    klicer.KRefGroup = side.group;
    if (next == Next::Stop) return false;
    if (l.dertest <= 0 || ps.closing || next != Next::Go || refl.notused == 1) break;
    // The derivative test: the same reflection again after each shift, until the user quits.
    dsetall();
    testder(refl.ih.data(), refl.fo, refl.fc, testmode);
    if (testmode < 0) return false;
    int nprev = comsg.NRefPass;
    refloopnuluj(nprev);
  }
  return commitone(ps, next, l.result) != Next::Stop;
}

}  // namespace

void refloopearly(const std::string& name) {
  EarlyAhead& e = early;
  if (e.on || !aheadable() || !threadpoolidle()) return;
  e.name = name;
  e.format = formc.FormatRefl;
  e.nd = modul.NDim;
  e.read = false;
  e.ahead = ReadAhead();
  e.stage = 0;
  e.split.store(0);
  e.nextrun = 0;
  if (!e.job) e.job = earlyjob;
  e.on = true;
  threadpoolbackground(normeq.NThreads, e.job, PoolWork::Shared);
}

void refloopdone() {
  landearly();
  dropearly();
  readcache = ReadCache();
  readahead = ReadAhead();
}

void refloop(int& stopflag, int& listunit, int& result) {
  struct PassScope {
    PassScope() { sfpassopen(); }
    ~PassScope() { sfpassclose(); }
  } passscope;
  Pass ps;
  if (!openpass(ps, result)) return;
  const int derprint = ikey(RefDerPrint), dertest = ikey(RefDerTest);
  const bool threaded = threadable(!ps.closing);
  // The copies stay from pass to pass, so that their buffers are not made anew.
  static std::vector<SfThread> copies;
  static std::vector<Pending> pending, computed, committed;
  Threads th{copies, pending, computed, committed};
  // The full blocks of the normal equations wait for the threads of the next block.
  struct DeferScope {
    bool on;
    explicit DeferScope(bool on) : on(on) {
      if (on) normeqdefer(true);
    }
    ~DeferScope() {
      if (on) normeqdefer(false);
    }
  } deferscope(threaded && !ps.closing);
  // No return leaves a block on the threads.
  struct FinishScope {
    Threads& th;
    ~FinishScope() { finish(th); }
  } finishscope{th};
  // Without constraints, transformed parameters or printed and tested derivatives only the
  // refined places are read: the others below the atoms need no clearing per reflection.
  ps.clearall = ps.closing || derprint != 0 || dertest != 0 || !dsetallidle() || ortho.NOrtho > 0;
  if (threaded) sharethreads(ps, th);
  std::vector<int> clearplaces;
  if (!ps.clearall) clearedplaces(ps, clearplaces);
  Loop l{ps, th, stopflag, listunit, result, ikey(RefSimul) != 0, cm4.NAtCalc <= 0, threaded, derprint, dertest};
  for (;;) {
    const Got got = readgroup(ps);
    if (got == Got::Failed) return abandon(l);
    if (got == Got::End) break;
    if (!takerecord(l) || !sigmas(l) || !progress(l)) return;
    if (!usable(l)) continue;
    scalecommands(ps.rec.ih, ps.nd);
    ps.flag1 = refl.less == 1 ? '*' : ' ';
    ps.flag2 = ' ';
    refl.notused = 1;
    ps.randomoverlap = 0;
    if (l.noatoms) {
      m80short(refl.fo);
      continue;
    }
    if (threaded ? !queue(l) : !serial(l)) return;
  }
  if (!flushed(l)) return;
  normeqflush();
  endofpass(ps, result);
}

}  // namespace vorn
