/*
 * Splits a chosen CIF file into its data blocks and turns each into a temporary structure whose
 * bond-valence sums go to one listing. For each block the current structure name is switched, the
 * lines are copied to a .cif, imported, read back as M50 and M40 and searched for distances. The
 * resulting .l61 file is then read one central atom at a time, its neighbours sorted and their
 * valences summed. The steps report through units.ErrFlag, cleared at the start of every block, so
 * that a failed block is noted and the next one can still run.
 */
#include "dist/bondvalbatch.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/scattering/bondval.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cifsites.h"
#include "crystal/model/cm4.h"
#include "crystal/atoms/ktat.h"
#include "crystal/maths/slater.h"
#include "dist/dist.h"
#include "dist/distat.h"
#include "dist/distrecords.h"
#include "dist/inm40.h"
#include "dist/nactidist.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "main/componentslots.h"
#include "platform/session/deletepomfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/heapsort.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/worksp.h"
#include "toolkit/messages/febudebreak.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/messages/femsgshow.h"

namespace vorn {

namespace {

constexpr int MaxKept = 50;
constexpr int NameField = 80;  // the structure name's field

// The test ignores case but wants the word at the very start of the line. A bare "data_" passes
// with an empty name, and the caller may cut at position 5 because at least five characters are
// there.
bool startsdata(const std::string& line) {
  if (line.size() < 5) return false;
  std::string head = line.substr(0, 5);
  mala(head);
  return head == "data_";
}

// The tabulated valence rounded to the nearest whole number; a type outside 1..MaxAtType gives 0,
// which prints as "+0" and can never raise the missing-parameter flag.
int valence(int type) {
  if (type < 1 || type > MaxAtType) return 0;
  return static_cast<int>(std::lround(atomy.AtValence(type, metrics.KPhase)));
}

// The valence in two columns, a leading blank made "+": "+3", "-2", "+0".
std::string oxidation(int type) {
  std::string t;
  recwrite("(i2)", {valence(type)}, t);
  t = tofield(t, 2);
  if (t[0] == ' ') t[0] = '+';
  return t;
}

struct Neighbour {
  std::string name, text;  // text: name, "#", the symmetry-code text
  int key = 0;
  float sd = 0.f, occ = 0.f, s = 0.f, ss = 0.f;
  std::string ox, flag = "   ";
};

// The pair's bond valence s = o exp((r0 - d)/b) and sigma(s) = sigma(d) s / b (Brown &
// Altermatt, Acta Cryst. B41 (1985) 244); a cation-anion pair without parameters is flagged.
void bondvalence(Neighbour& n, int tn, int tc, float d, std::string& centralflag) {
  const bool types = tn >= 1 && tn <= MaxAtType && tc >= 1 && tc <= MaxAtType;
  const float r0 = types ? bondval.BondValR0(tn, tc) : 0.f;
  const float b = types ? bondval.BondValB(tn, tc) : 0.f;
  if (r0 <= 0.f || b <= 0.f) {
    n.s = n.ss = 0.f;
    // Opposite signs make the product negative, for instance +4 and -2 give -8. The flag goes on
    // the bond and on the central atom, so the sum record also shows that a contribution is
    // absent.
    if (valence(tn) * valence(tc) < 0) n.flag = centralflag = "!!!";
    return;
  }
  int ierr = 0;
  // Occupancy scales the valence: with r0 = 2.0, b = 0.4, d = 2.4 and occupancy 0.5 the result is
  // 0.5 exp(-1), about 0.184.
  n.s = n.occ * expvorn((r0 - d) / b, ierr);
  n.ss = n.sd * n.s / b;
}

void writeatom(int unit, const DistRecord& central, const std::string& ox) {
  const int nat = std::min(cm4.NAtInd, MaxAtom);
  // Coordinates, multiplicity and Wyckoff letter come from the atom list, looked up by name; if
  // the name is not found, zeros and a blank are written instead.
  const int i = nat > 0 ? ktat(&cm4.Atom(1), nat, usedtext(central.Name)) : 0;
  float x[3] = {0.f, 0.f, 0.f};
  int mult = 0;
  std::string code = " ";
  if (i > 0) {
    for (int k = 0; k < 3; ++k) x[k] = cm4.AtX(k + 1, i);
    mult = cifsites.AtSiteMult(i);
    code = tofield(cifsites.AtWyckoff(i), 1);
  }
  unitwrite(unit, "('0050 ',a8,2x,i3,1x,a1,1x,3f8.4,3x,a2,f8.4)",
            {tofield(central.Name, 8), mult, code, recarr(x, 3), ox, central.R[0]});
}

void writecentral(int unit, const DistRecord& central, const std::string& ox, std::vector<Neighbour>& list,
                  const std::string& flag) {
  // A central atom without neighbours leaves no record at all, not even 0050.
  if (list.empty()) return;
  std::vector<int> keys, index(list.size());
  for (const Neighbour& n : list) keys.push_back(n.key);
  int n = static_cast<int>(list.size());
  if (n > MaxKept) {
    // The records come in search order, not by distance: the 50 nearest are kept.
    fechybne(-1.f, -1.f, "more then 50 neighbours for atom " + usedtext(central.Name), "", 0, 2);
    units.ErrFlag = 1;
    indexx(n, keys.data(), index.data());
    std::vector<Neighbour> nearest;
    for (int k = 0; k < MaxKept; ++k)
      nearest.push_back(list[static_cast<std::size_t>(index[static_cast<std::size_t>(k)] - 1)]);
    list = nearest;
    n = MaxKept;
    // The old order refers to the uncut list, so the keys are collected again and sorted once more
    // below. The positions from indexx count from 1, hence the - 1 at each use.
    keys.clear();
    for (const Neighbour& m : list) keys.push_back(m.key);
    index.resize(list.size());
  }
  writeatom(unit, central, ox);
  indexx(n, keys.data(), index.data());
  std::string coincide = "0051";
  int first = 0;
  // Keys of 0, distances below 0.001, sort to the front. Their atoms are named in the 0051 record,
  // and first then marks where the real bonds begin, so they add nothing to the sum.
  for (; first < n; ++first) {
    const Neighbour& m = list[static_cast<std::size_t>(index[static_cast<std::size_t>(first)] - 1)];
    if (m.key > 0) break;
    coincide += " " + usedtext(m.name);
  }
  unitwriterecord(unit, coincide);
  double sum = 0., sumsq = 0.;
  for (int k = first; k < n; ++k) {
    const Neighbour& m = list[static_cast<std::size_t>(index[static_cast<std::size_t>(k)] - 1)];
    std::string code;
    // The symmetry code is what stands between the first two "#" signs of the text; with fewer
    // than two it stays blank.
    const std::size_t a = m.text.find('#');
    if (a != std::string::npos) {
      const std::size_t b = m.text.find('#', a + 1);
      if (b != std::string::npos) code = m.text.substr(a + 1, b - a - 1);
    }
    // A distance of 2.3457 has the key 2345 and prints as 2.3450, while the valence was computed
    // from the uncut value.
    const float d = static_cast<float>(m.key) / 1000.f;
    unitwrite(unit, "('0060 ',a8,2x,a30,3x,a2,5f8.4,2x,a3)",
              {tofield(m.name, 8), tofield(code, 30), m.ox, m.occ, d, m.sd, m.s, m.ss, m.flag});
    sum += m.s;
    // Sigmas add in quadrature: 0.03 and 0.04 give 0.05 for the sum.
    sumsq += static_cast<double>(m.ss) * m.ss;
  }
  unitwrite(unit, "('0061 ',69x,2f8.4,2x,a3)", {static_cast<float>(sum), static_cast<float>(std::sqrt(sumsq)), flag});
}

}  // namespace

std::string bondvalbasename(std::string_view block, int n, int length) {
  std::string out;
  // The dot test looks at the last character written, not read: "a..b" becomes "a._b", and in
  // "..." the third dot is kept again, giving "._.".
  for (const char c : usedpart(block)) {
    const bool keep = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    // ".." would climb out of the temporary directory.
    out += keep && !(c == '.' && !out.empty() && out.back() == '.') ? c : '_';
  }
  if (static_cast<int>(out.size()) > length) out.resize(static_cast<std::size_t>(std::max(length, 0)));
  if (out.empty()) out = "block" + std::to_string(n);
  return out;
}

void bondvalbatchsums(int listunit) {
  const int unit = DistL61Unit;
  unitclose(unit);
  openfile(unit, usedtext(file.StructureName) + ".l61", "unformatted", "old");
  if (units.ErrFlag != 0) return;
  DistRecord r;
  bool more = readdistrecord(unit, r);
  // One record of look-ahead drives both loops. A "#1" record whose R[0] is not positive is passed
  // over together with its neighbours, as the search goes on to the next accepted "#1".
  for (;;) {
    while (more && !(r.Tag == "#1" && r.R[0] > 0.f)) more = readdistrecord(unit, r);
    if (!more) break;
    const DistRecord central = r;
    const int tc = central.I1;
    const std::string ox = oxidation(tc);
    std::string flag = "   ";
    std::vector<Neighbour> list;
    for (;;) {
      more = readdistrecord(unit, r);
      if (!more) break;
      // The t records of a modulated structure follow their neighbour.
      if (r.Tag == "  ") continue;
      if (r.Tag != "#2") break;
      Neighbour n;
      n.name = tofield(r.Name, 8);
      n.text = usedtext(r.Name) + "#" + usedtext(r.Text);
      n.key = static_cast<int>(1000.f * r.R[1]);
      n.sd = r.R[2];
      n.occ = r.R[0];
      n.ox = oxidation(r.I1);
      bondvalence(n, r.I1, tc, r.R[1], flag);
      list.push_back(n);
    }
    writecentral(listunit, central, ox, list, flag);
    // The record that ended the list is looked at again as the next central atom.
    if (!more) break;
  }
  unitclose(unit);
}

namespace {

// Saves the structure name and the ignore settings when made and puts them back when bondvalbatch
// returns by any path; it also closes the units and windows marked as open. A unit number must
// therefore stay 0, or be reset to 0, when opening fails.
struct Run {
  std::string savedname = file.StructureName;
  int savedlen = file.StructureNameLen;
  bool savederrors = units.IgnoreErrors, savedwarnings = units.IgnoreWarnings;
  int input = 0, list = 0;
  bool windows = false;
  ~Run() {
    if (input > 0) unitclose(input);
    if (list > 0) unitclose(list);
    if (windows) {
      femsgclear(1);
      feflowchartremove();
    }
    file.StructureName = savedname;
    file.StructureNameLen = savedlen;
    units.IgnoreErrors = savederrors;
    units.IgnoreWarnings = savedwarnings;
  }
};

void header(int unit, const std::string& name) {
  unitwriterecord(unit, "");
  unitwriterecord(unit, "0000 Summary for " + name);
}

void removeall(const std::string& base, std::initializer_list<const char*> exts) {
  for (const char* e : exts) deletefile(base + e);
}

void copybib(int list, const std::string& base) {
  const std::string bib = base + ".bib";
  const int u = nextlogicnumber();
  if (u < 0 || unitopen(u, bib, UnitForm::Formatted, "old") != UnitOk) return;
  std::string line;
  while (unitreadrecord(u, line) == UnitOk) unitwriterecord(list, usedtext(line));
  unitclose(u, true);
}

// The distance search over all atoms of the block, with the keywords of the tool. False when
// the model could not be read for it (ErrFlag set); searched false when the search failed.
bool search(bool& searched) {
  searched = false;
  defaultdist();
  // After the defaults, which empty the bond-valence tables.
  readbondvalcoeff();
  // Every component gets a single step at 0 in all three directions, so the search runs over one
  // point.
  for (int p = 1; p <= MaxComp; ++p) {
    for (int i = 1; i <= 3; ++i) {
      kliced.TFirst(i, p) = kliced.TLast(i, p) = 0.f;
      kliced.DT(i, p) = 0.f;
      kliced.NT(i, p) = 1;
    }
    kliced.NTAll(p) = 1;
  }
  distreal(KeyDMin) = 0.f;
  distreal(KeyDMax) = 4.3f;
  distint(KeyAngles) = 0;
  distint(KeyFullCoor) = 1;
  distint(KeyTTables) = 0;
  kliced.DistRun = 0;
  kliced.CentralAtomRef = std::string(80, ' ');
  kliced.SkipIdentical = 0;
  int withsu = 0;
  inm40(withsu);
  if (units.ErrFlag != 0) return false;
  const int nat = std::min(cm4.NAtAll, MaxAtAll);
  // Every atom is a central atom, but one whose Ai is not positive is not offered as a neighbour
  // and so cannot contribute to a sum.
  for (int i = 1; i <= nat; ++i) {
    kliced.CentralFlag(i) = 1;
    kliced.NeighbourFlag(i) = cm4.Ai(i) > 0.f ? 1 : 0;
  }
  distat();
  searched = units.ErrFlag == 0;
  return true;
}

}  // namespace

void bondvalbatch() {
  Run run;
  std::string chosen(256, ' ');
  int ich = 0;
  fefilemanager("Select input CIF file", chosen, "*.cif", 0, 1, ich);
  if (ich != 0 || idel(chosen) == 0) return;
  std::string tmp = usedtext(worksp.TmpDir);
  if (!tmp.empty() && tmp.back() != '/') tmp += '/';
  // The directory and the base name share the 80 characters of the name field: a path of 30 leaves
  // 50, one of 10 is capped at 60, and one of 73 leaves 7 and is refused.
  const int room = std::min(60, NameField - static_cast<int>(tmp.size()));
  if (tmp.empty() || room < 8) {
    fechybne(-1.f, -1.f, "the temporary directory \"" + tmp + "\" cannot hold the block structures", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  units.ErrFlag = 0;
  const std::string input = usedtext(chosen);
  run.input = nextlogicnumber();
  openfile(run.input, input, "formatted", "old");
  if (units.ErrFlag != 0) {
    run.input = 0;
    return;
  }
  // "unknown" keeps what it does not overwrite; the listing is made anew.
  deletefile("ICSD.lst");
  openfile(units.ListingUnit, "ICSD.lst", "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  run.list = units.ListingUnit;
  const int list = run.list;
  std::string line;
  int nblocks = 0;
  while (unitreadrecord(run.input, line) == UnitOk)
    if (startsdata(line)) ++nblocks;
  unitrewind(run.input);
  setignoreeto(true);
  setignorewto(true);
  feflowchartopen(-1.f, 50.f, 1, nblocks, "Progress of the task", " ", " ");
  infow.NInfo = 2;
  infow.TextInfo(1) = tofield("Bond valence caculation for XXXXXXXXXXXXXXXXXXXXX", 75);
  infow.TextInfo(2) = tofield(" ", 75);
  femsgshow(1, -1.f, 40.f, true);
  run.windows = true;
  int done = 0, failed = 0, steps = 0, number = 0;
  bool pending = false, more = true;
  while (more) {
    units.ErrFlag = 0;
    // With pending set, line already holds the next "data_" line, found while the previous block
    // was copied, and reading again would lose that block.
    if (!pending && unitreadrecord(run.input, line) != UnitOk) break;
    pending = false;
    if (!startsdata(line)) continue;
    ++number;
    const std::string name = usedtext(line.substr(5, 80));
    const std::string base = tmp + bondvalbasename(name, number, room);
    file.StructureName = tofield(base, NameField);
    file.StructureNameLen = static_cast<int>(base.size());
    infow.NInfo = 2;
    infow.TextInfo(1) = tofield("Bond valence calculation for " + name.substr(0, 46), 75);
    const std::string counts = std::to_string(done) + " items of " + std::to_string(nblocks) +
                               " already finished with " + std::to_string(failed) + " errors";
    infow.TextInfo(2) = tofield(counts, 75);
    femsgshow(1, -1.f, 40.f, false);
    header(list, name);
    feflowchartevent(steps, ich);
    if (ich == 3) {
      febudebreak();
      if (units.ErrFlag != 0) return;
    }
    // What an earlier block of the same name left, so the import asks nothing.
    removeall(base, {".cif", ".m40", ".m41", ".m50", ".bib", ".usd"});
    const int cif = nextlogicnumber();
    openfile(cif, base + ".cif", "formatted", "unknown");
    if (units.ErrFlag == 0) {
      // The heading line itself is not copied. At the end of the input more becomes false, which
      // ends the outer loop but still lets this last block be processed. If the .cif could not be
      // opened, the outer loop skips the block's lines up to the next heading.
      while ((more = unitreadrecord(run.input, line) == UnitOk)) {
        if (startsdata(line)) {
          pending = true;
          break;
        }
        unitwriterecord(cif, usedtext(line));
      }
      unitclose(cif);
    }
    // The block's own structure has none of the current structure's files.
    units.ExistM.fill(0);
    const char* failure = nullptr;
    if (units.ErrFlag == 0) runslot(componentslots.readcif, 2, "readcif");
    if (units.ErrFlag != 0) {
      failure = "### Error during creation of CIF file";
    } else {
      iom50(0, 0);
      if (units.ErrFlag != 0) {
        failure = "### Error during reading of M50 file";
      } else {
        iom40(0, 0);
        if (units.ErrFlag != 0) failure = "### Error during reading of M40 file";
      }
    }
    bool searched = false;
    if (failure == nullptr) {
      copybib(list, base);
      unitwriterecord(list, "0045 " + std::to_string(cabs.NUnits));
      // Three outcomes: a model that cannot be read gets a message, a finished search gets its
      // sums, and a failed search is counted but adds no message.
      if (!search(searched)) failure = "### Error during reading of M40 file";
      else if (searched) bondvalbatchsums(list);
      else ++failed;
    }
    if (failure != nullptr) {
      unitwriterecord(list, failure);
      ++failed;
      deletepomfiles();
      // After a failure the .cif and M files are not in this list; a later block of the same name
      // removes them before it starts.
      removeall(base, {".bib", ".usd"});
    } else {
      removeall(base, {".cif", ".m40", ".m41", ".m50"});
      deletepomfiles();
      removeall(base, {".usd"});
    }
    // Failed blocks count as done too, so the errors in the progress line are a part of its
    // finished items.
    ++done;
  }
}

}  // namespace vorn
