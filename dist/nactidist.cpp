/*
 * Moves the "dist" settings between the command file and the shared blocks cmddist, kliced and
 * bondval. defaultdist() has to run first, because reading only overwrites what the commands
 * mention. nactidist() then brings old plane commands into the present form, reopens the block and
 * handles one keyword at a time, passing simple values through the nactic tables.
 * rewritecommandsdist() goes the other way and writes out what differs from the defaults, together
 * with the keyword files of the list commands.
 */
#include "dist/nactidist.h"

#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/scattering/bondval.h"
#include "crystal/model/cm4.h"
#include "dist/dist.h"
#include "files/commands/keywordtables.h"
#include "files/commands/makekeywordfile.h"
#include "files/commands/nacticommon.h"
#include "files/commands/rewritecommandfile.h"
#include "files/commands/writekeys.h"
#include "files/records/writelabeledrecord.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/nactic.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/files/recordplace.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

// An empty line gives an empty string, which matches no keyword.
std::string firstword(const std::string& line) {
  int k = 0;
  std::string w;
  kus(line, k, w);
  return std::string(usedpart(w));
}

// "plane N1 N2": both counts read.
bool earlierplane(const std::string& line, int& n1, int& n2) {
  int k = 0;
  std::string w;
  kus(line, k, w);
  if (usedpart(w) != "plane") return false;
  int v[2] = {0, 0};
  int ich = 0;
  std::string a, b;
  kus(line, k, a);
  kus(line, k, b);
  if (idel(a) == 0 || idel(b) == 0) return false;
  for (const std::string* s : {&a, &b}) {
    // Present-form lines carry atom names here, so "plane C1 C2" is refused and passes through
    // unchanged. Running the conversion on a converted file therefore finds nothing to do.
    if (usedpart(*s).find_first_not_of("+-0123456789") != std::string_view::npos) return false;
  }
  int p = 0;
  sttoint(a + " " + b, p, v, 2, false, ich);
  if (ich != 0) return false;
  n1 = v[0];
  n2 = v[1];
  return true;
}

// Present-form lines of a plane: names joined by blanks, "|" after the first n1, lines broken
// before column 79 with "&".
std::vector<std::string> planelines(const std::vector<std::string>& names, int n1) {
  std::vector<std::string> out;
  std::string cur = "plane";
  auto add = [&](const std::string& word, bool separator) {
    if (cur.size() + 1 + word.size() > 79) {
      out.push_back(cur + " &");
      cur = separator ? " " + word : word;
      return;
    }
    cur += " " + word;
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    add(names[i], false);
    // No separator is written when n1 covers all names, since nothing would follow it.
    if (static_cast<int>(i) + 1 == n1 && n1 < static_cast<int>(names.size())) add("|", true);
  }
  out.push_back(cur);
  return out;
}

void syntax(int slot) { chybanacteni(slot); }

// An Error naming the command; the run stops.
void commanderror(std::string_view text) {
  fechybne(-1.f, -1.f, text, withrecordplace(units.CommandUnit, usedpart(nactic.KeyCommand)), 1, 2);
  units.ErrFlag = 1;
}

// Words of the command after its keyword.
std::vector<std::string> words(const std::string& command) {
  std::vector<std::string> out;
  int k = 0;
  std::string w;
  kus(command, k, w);
  for (;;) {
    kus(command, k, w);
    if (idel(w) == 0) break;
    out.emplace_back(usedpart(w));
  }
  return out;
}

// Names are appended after those of earlier commands, so several selection lines add up to one
// list. The run stops once the list is full.
void selection(const std::string& command, int& count, Arr1<std::string, MaxDistSel>& names) {
  for (std::string w : words(command)) {
    if (count >= MaxDistSel) {
      commanderror("more than 500 atom names in the selection");
      return;
    }
    // Upper case is stored here because applyselection() in pisat.cpp raises atom names to upper
    // case before it compares them with a wildcard.
    uprat(w);
    names(++count) = tofield(w, 8);
  }
}

// NDimI reals into column 1 of t; false after the syntax warning.
bool treals(const std::string& command, Arr2<float, 3, MaxComp>& t, int slot) {
  const int n = modul.NDimI;
  if (n <= 0) return true;
  float v[3] = {0.f, 0.f, 0.f};
  int k = 0;
  std::string w;
  kus(command, k, w);
  int ich = 0;
  sttoreal(command, k, v, n, false, ich);
  if (ich != 0) {
    syntax(slot);
    return false;
  }
  // The column is filled only after all n numbers have been read, so a faulty command leaves the
  // former values in place.
  for (int i = 1; i <= n; ++i) t(i, 1) = v[i - 1];
  return true;
}

// Sets the number of t points per modulation direction in column 1. A direction without a number
// in the command gets 0, not its default: "nooft 50" with two directions gives 50 and 0.
void noofts(const std::string& command) {
  std::vector<std::string> w = words(command);
  for (int i = 1; i <= modul.NDimI && i <= 3; ++i) {
    int v = 0;
    if (i <= static_cast<int>(w.size())) {
      int p = 0;
      int ich = 0;
      sttoint(w[i - 1], p, &v, 1, false, ich);
      if (ich != 0) {
        syntax(KeyNoOfT);
        return;
      }
    }
    kliced.NT(i, 1) = v;
  }
}

// Atom type of the current phase by name (case ignored) or number; 0 when not found.
int bondvaltype(const std::string& word, bool number, bool& outside) {
  // Two kinds of failure are kept apart: outside is set for a readable number beyond the type
  // tables, which the caller treats as an error that stops the run, while a plain 0 only leads to
  // a syntax warning.
  outside = false;
  const int n = atomy.NAtFormula;
  if (number) {
    int p = 0, v = 0, ich = 0;
    sttoint(word, p, &v, 1, false, ich);
    if (ich != 0) return 0;
    if (v < 1 || v > n || v > MaxAtType) {
      outside = true;
      return 0;
    }
    return v;
  }
  for (int i = 1; i <= n && i <= MaxAtType; ++i)
    if (eqigcase(usedpart(atomy.AtTypeFull(i, metrics.KPhase)), word)) return i;
  return 0;
}

// Takes two atom types, R0 and an optional B, which is 0.37 when left out. The tables are touched
// only after every word has been accepted.
void bondvalcommand(const std::string& command) {
  std::vector<std::string> w = words(command);
  if (w.size() < 3) {
    syntax(KeyBondVal);
    return;
  }
  // The first character of the first word decides for both types, so a number and a name cannot be
  // mixed: the second word is then not found and the command is refused.
  const bool number = std::string_view("0123456789.+-").find(w[0][0]) != std::string_view::npos;
  bool out1 = false, out2 = false;
  const int t1 = bondvaltype(w[0], number, out1);
  const int t2 = bondvaltype(w[1], number, out2);
  if (out1 || out2) {
    commanderror("the atom type number of \"bondval\" is out of range");
    return;
  }
  float v[2] = {0.f, 0.37f};
  int p = 0, ich = 0;
  sttoreal(w[2], p, &v[0], 1, false, ich);
  if (t1 == 0 || t2 == 0 || ich != 0) {
    syntax(KeyBondVal);
    return;
  }
  if (w.size() >= 4) {
    p = 0;
    sttoreal(w[3], p, &v[1], 1, false, ich);
    if (ich != 0) {
      syntax(KeyBondVal);
      return;
    }
  }
  Bondval& b = bondval;
  // Both orders of the pair are stored, so a lookup need not sort the two types. A repeated pair
  // overwrites the earlier values.
  b.BondValR0(t1, t2) = b.BondValR0(t2, t1) = v[0];
  b.BondValB(t1, t2) = b.BondValB(t2, t1) = v[1];
  b.BondValGiven(t1, t2) = b.BondValGiven(t2, t1) = 1;
  ++b.NBondValPairs;
}

// The torsion/plane list file gets this command and every later line of the command file.
void torplfile(int unit) {
  const std::string name = structurebase() + "_torpl.tmp";
  deletefile(name);
  openfile(DistListUnit, name, "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  unitwriterecord(DistListUnit, usedpart(nactic.KeyCommand));
  std::string rec;
  while (unitreadrecord(unit, rec) == UnitOk) unitwriterecord(DistListUnit, usedpart(rec));
}

// The slot number decides which member of a value is in use: integers in 1 to 20, reals in 21 to
// 40. defaultdist() and rewritecommandsdist() rely on the same split.
void copyvalues() {
  for (int i = 1; i <= 20; ++i) cmddist.IntValue(i) = nactic.KeyValue(i).i;
  for (int i = 21; i <= 40; ++i) cmddist.RealValue(i) = nactic.KeyValue(i).r;
}

// The text of n values under format (each field), for writelabeledrecord.
template <class T>
std::string fields(std::string_view format, const T* v, int n) {
  std::string out, one;
  for (int i = 0; i < n; ++i) {
    recwrite(format, {v[i]}, one);
    out += one;
  }
  return out;
}

// Writes the atoms of the current phase whose flag is 1. If no atom is switched off the command is
// left out, because a missing selection already means all atoms.
void writeselection(std::string_view keyword, const Arr1<int, MaxAtAll>& flags) {
  bool anyoff = false;
  for (int i = 1; i <= cm4.NAtAll && i <= MaxAtAll; ++i)
    if (cm4.AtPhase(i) == metrics.KPhase && flags(i) == 0) anyoff = true;
  if (!anyoff) return;
  std::string line(keyword);
  bool names = false;
  for (int i = 1; i <= cm4.NAtAll && i <= MaxAtAll; ++i) {
    if (cm4.AtPhase(i) != metrics.KPhase || flags(i) != 1) continue;
    // A long list goes on as a new command with the keyword repeated, not as a continuation line;
    // selection() joins them again when reading.
    if (idel(line) > 72) {
      unitwriterecord(CommandCopyUnit, line);
      line = std::string(keyword);
      names = false;
    }
    line += " " + std::string(usedpart(cm4.Atom(i)));
    names = true;
  }
  if (names) unitwriterecord(CommandCopyUnit, line);
}

// A keyword without its file is passed over, so a list command that was never extracted adds
// nothing to the block.
void mergeifpresent(std::string_view keyword) {
  if (existfile(keywordfilename(keyword))) mergefiletom50(keyword);
}

}  // namespace

// Returns a reference into cmddist, so callers can also assign through it, as pisat() and
// opencommandsdist() do.
int& distint(int slot) { return cmddist.IntValue(slot); }
float& distreal(int slot) { return cmddist.RealValue(slot); }

// Copies the lines one by one and changes only plane commands inside a "dist" block. "plane 3 5"
// followed by "C1 C2 C3 C4" and "C5" becomes "plane C1 C2 C3 | C4 C5". The block state starts as
// complete, so a file without a "dist" block counts as complete too.
std::vector<std::string> convertplanes(const std::vector<std::string>& lines, bool& converted,
                                       bool& complete) {
  converted = false;
  complete = true;
  std::vector<std::string> out;
  bool inblock = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (!inblock) {
      out.push_back(line);
      if (lowered(firstword(line)) == "dist") {
        inblock = true;
        complete = false;
      }
      continue;
    }
    if (firstword(line) == "end") {
      out.push_back(line);
      inblock = false;
      complete = true;
      continue;
    }
    int n1 = 0, n2 = 0;
    if (!earlierplane(line, n1, n2)) {
      out.push_back(line);
      continue;
    }
    std::vector<std::string> names;
    // Names may spread over several lines. Each line taken here also advances the outer index, so
    // it is not copied a second time.
    while (static_cast<int>(names.size()) < n2 && i + 1 < lines.size()) {
      const std::string& next = lines[++i];
      int k = 0;
      std::string w;
      for (;;) {
        kus(next, k, w);
        if (idel(w) == 0 || static_cast<int>(names.size()) >= n2) break;
        names.emplace_back(usedpart(w));
      }
    }
    for (const std::string& l : planelines(names, n1)) out.push_back(l);
    converted = true;
  }
  return out;
}

// Resets the nactic tables as well as cmddist, kliced and bondval, so nothing from an earlier read
// survives. modul must already hold the dimension of the structure, since some defaults depend on
// it.
void defaultdist() {
  Nactic& n = nactic;
  n.NKeyInt = 20;
  n.NKeyReal = 20;
  n.NKeyOther = 20;
  n.NKeys = 60;
  CmdTable& t = cmddist;
  t.IntDefault(KeyEach) = modul.NDimI <= 1 ? 10 : 1;
  for (int i = 1; i <= 20; ++i) {
    // The value is set in nactic and in cmddist alike: the reader works on the first and the
    // program on the second, and copyvalues() later carries one to the other.
    n.KeyValue(i).i = n.KeyDefault(i).i = t.IntDefault(i);
    t.IntValue(i) = t.IntDefault(i);
  }
  for (int i = 21; i <= 40; ++i) {
    n.KeyValue(i).r = n.KeyDefault(i).r = t.RealDefault(i);
    t.RealValue(i) = t.RealDefault(i);
  }
  for (int i = 1; i <= 60; ++i) n.KeyName(i) = t.KeyName(i);
  Kliced& k = kliced;
  k.SkipIdentical = 1;
  for (int p = 1; p <= MaxComp; ++p)
    for (int i = 1; i <= 3; ++i) {
      k.TFirst(i, p) = 0.f;
      k.TLast(i, p) = 1.f;
      // These counts must agree with ntdefault in rewritecommandsdist(), or a changed value would
      // be taken for the default and not written. One modulation direction gets 100 points, two
      // get 20 each.
      k.NT(i, p) = modul.NDim == 4 ? 100 : 20;
    }
  Bondval& b = bondval;
  b.NBondValPairs = 0;
  b.BondValGiven.fill(0);
  b.BondValR0.fill(0.f);
  b.BondValB.fill(0.37f);
  k.NCentralSel = 0;
  k.NNeighbourSel = 0;
}

// Reads the whole file once for the conversion and then opens it again at the "dist" block. If
// there is no usable block it returns early and the values set by defaultdist() stay in force.
void nactidist() {
  const std::string l51 = structurebase() + ".l51";
  const std::string l55 = structurebase() + ".l55";
  const int cu = units.CommandUnit;
  openfile(cu, l51, "formatted", "old");
  if (units.ErrFlag != 0) return;
  std::vector<std::string> lines;
  std::string rec;
  while (unitreadrecord(cu, rec) == UnitOk)
    lines.push_back(std::string(usedpart(tofield(rec, 80))));
  unitclose(cu);
  bool converted = false, complete = true;
  std::vector<std::string> out = convertplanes(lines, converted, complete);
  // A block that runs to the end of the file is neither converted nor read.
  if (!complete) return;
  // The converted file is written beside .l51 and renamed over it.
  if (converted && !rewritecommandfile(l51, l55, out)) return;
  if (!opencommandblock(l51, "dist")) return;
  Nactic& n = nactic;
  for (int i = 1; i <= 42; ++i) n.KeyCount(i) = 0;
  for (int i = 43; i <= 60; ++i) n.KeyCount(i) = -1;
  n.SkipDisabled = true;
  for (;;) {
    int ich = 0;
    nacticommon(cu, ich);
    if (units.ErrFlag != 0) break;
    if (ich == 0) {
      // Values collected in nactic reach cmddist only here or at the first torsion or plane line.
      // A loop left through an error keeps the former cmddist values.
      copyvalues();
      break;
    }
    const std::string command(usedpart(n.KeyCommand));
    switch (ich) {
      case KeyNoOfT: noofts(command); break;
      // tzero and tfirst fill the same array, so the later of the two wins, and writing back uses
      // tfirst for both.
      case KeyTZero:
      case KeyTFirst: treals(command, kliced.TFirst, ich); break;
      case KeyTLast: treals(command, kliced.TLast, ich); break;
      case KeySelect:
      case KeySelFirst: selection(command, kliced.NCentralSel, kliced.CentralSel); break;
      case KeySelSecnd: selection(command, kliced.NNeighbourSel, kliced.NeighbourSel); break;
      case KeyBondVal: bondvalcommand(command); break;
      case KeyTorsion:
      case KeyPlane:
        // The first torsion or plane command ends the keyword reading. It and all later lines go
        // to the list file, so the simple values have to be copied now.
        torplfile(cu);
        if (units.ErrFlag == 0) copyvalues();
        n.SkipDisabled = false;
        unitclose(cu);
        return;
      default: break;
    }
    if (units.ErrFlag != 0) break;
  }
  n.SkipDisabled = false;
  unitclose(cu);
}

// Expects the selection flags of kliced to be set, as the selections are written from the flags
// and not from the names that were read.
void rewritecommandsdist(int ask) {
  Nactic& n = nactic;
  for (int i = 1; i <= 20; ++i) n.KeyValue(i).i = cmddist.IntValue(i);
  for (int i = 21; i <= 40; ++i) n.KeyValue(i).r = cmddist.RealValue(i);
  writekeys("dist");
  if (units.ErrFlag != 0) return;
  const int u = CommandCopyUnit;
  const int ndi = modul.NDimI;
  if (ndi > 0) {
    const int ntdefault = ndi == 1 ? 100 : 20;
    int nt[3];
    float tf[3], tl[3];
    bool wnt = false, wtf = false, wtl = false;
    // One value off its default makes the whole keyword be written, with the values for every
    // direction, because the reader expects all of them.
    for (int i = 1; i <= ndi; ++i) {
      nt[i - 1] = kliced.NT(i, 1);
      tf[i - 1] = kliced.TFirst(i, 1);
      tl[i - 1] = kliced.TLast(i, 1);
      wnt = wnt || nt[i - 1] != ntdefault;
      wtf = wtf || tf[i - 1] != 0.f;
      wtl = wtl || tl[i - 1] != 1.f;
    }
    int pos = 0;
    if (wnt) writelabeledrecord(u, "nooft", fields("(i10)", nt, ndi), pos = 0);
    if (wtf) writelabeledrecord(u, "tfirst", fields("(f15.6)", tf, ndi), pos = 0);
    if (wtl) writelabeledrecord(u, "tlast", fields("(f15.6)", tl, ndi), pos = 0);
  }
  writeselection("selfirst", kliced.CentralFlag);
  writeselection("selsecnd", kliced.NeighbourFlag);
  // The bond-valence pairs come before torsion and plane lines: the reader stops taking
  // keywords at the first of those.
  mergeifpresent("bondval");
  mergeifpresent("torsion");
  mergeifpresent("plane");
  // "end" closes the block, so every keyword has to be written before it.
  unitwriterecord(u, "end");
  dopiskeys(ask);
  rewritetitle("");
}

}  // namespace vorn
