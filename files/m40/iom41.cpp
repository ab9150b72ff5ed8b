/*
 * Reads and writes the powder profile file on the unit that units.M40Unit names at the time. The
 * file has a keyword section closed by "end" and a parameter section behind it. The keywords must
 * be known first, because they decide which parameter groups follow and how long these are;
 * reading therefore scans the keyword section once per keyword before it turns to the parameters.
 * One routine handles the parameter section in both directions, which keeps the order of groups
 * the same for both. Values sit in pwdc and their keys in the keys block, while cells and
 * modulation vectors are also copied to metrics and modul.
 */
#include "files/m40/iom41.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "crystal/model/cm4.h"
#include "crystal/model/keys.h"
#include "crystal/model/phaseswitch.h"
#include "files/m50/iom50.h"
#include "files/records/iost.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdorderskipregions.h"
#include "files/m50/setbasic.h"
#include "files/records/skipcomments.h"
#include "files/records/testparamstring.h"
#include "files/records/valuetoowide.h"
#include "files/records/writelabeledrecord.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/files/recordplace.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"

namespace vorn {

// The order is tied to the enum below: pass n looks for entry n - 1. A new keyword needs its place
// in both and a matching M41NKeys.
const char* const M41Keywords[M41NKeys] = {
    "bckgtype", "bckgnum", "manbckg", "wtlebail", "absor",  "mir",     "skipfrto",
    "phase",    "proffun", "asymm",   "strain",   "prefor", "prefsum", "cutoff",
    "dirpref",  "dirbroad", "maxsat", "satfrmod", "skipfrdl", "rough"};

namespace {

// Counting starts at 1 like the passes: KwMir is 6 and finds "mir" at index 5.
enum : int {
  KwBckgType = 1, KwBckgNum, KwManBckg, KwWtLeBail, KwAbsor, KwMir, KwSkipFrTo, KwPhase,
  KwProfFun, KwAsymm, KwStrain, KwPrefOr, KwPrefSum, KwCutoff, KwDirPref, KwDirBroad,
  KwMaxSat, KwSatFrMod, KwSkipFrDl, KwRough
};

// Gives the address of the first key of a group. group() works on from it, so the keys of a group
// must lie side by side.
int* pwdkey(int start, int phase = 1, int i = 1) { return &keys.Key(pwdparameterkey(start, i, phase)); }

// The next word read as a number of 15 columns (a point appended when it has none).
bool nextvalue(const std::string& line, int& k, float& v) {
  std::string word;
  kus(line, k, word);
  // An empty word means the line has run out. A word over 15 characters is refused, since cutting
  // it to the field could change the number.
  if (word.empty() || word.size() > 15) return false;
  std::string f = tofield(word, 15);
  posun(f, 1);
  v = 0.f;
  return recread("(f15.0)", f, {v}) == RecOk;
}

int nearest(float v) { return static_cast<int>(std::lround(v)); }

// For type 2 the number of parameters is packed into the code: 6 parameters give 602, which
// readm41 takes apart again. The other types are written as they are.
int asymmcode() { return pwdc.Asymm == 2 ? 100 * pwdc.NAsymPar + 2 : pwdc.Asymm; }

void failread(int unit) {
  fereaderror(unit);
  units.ErrFlag = 1;
}

// One keyword pass over the keyword section. False when the reading must end.
bool keywordpass(int unit, int pass, int listing, int sideunit, bool& sideopen) {
  unitrewind(unit);
  metrics.KPhase = 0;
  bool fresh = true;
  const char* kw = M41Keywords[pass - 1];
  for (;;) {
    std::string rec;
    const int rc = unitreadrecord(unit, rec);
    // The section has to be closed by "end", so running out of records before it is an error.
    if (rc == UnitEnd) {
      fechybne(-1.f, -1.f, "wrong data on M41 file", "Unexpected end of file", listing == 1 ? 1 : 0, 2);
      units.ErrFlag = 1;
      return false;
    }
    if (rc != UnitOk) {
      failread(unit);
      return false;
    }
    std::string line = tofield(rec, 80);
    const std::string asread = line;
    if (eqigcase(usedpart(line), "end")) return true;
    if (line[0] == '*' || line[0] == '#' || idel(line) == 0 || line.compare(0, 2, "--") == 0) continue;
    vykric(line);
    // The mark is blanked so that the words behind it are still matched. asread keeps it, and the
    // skipfrto branch looks there to see whether the region is switched off.
    if (line[0] == '!') line[0] = ' ';
    int k = 0;
    const int len = idel(line);
    while (k < len) {
      std::string word;
      kus(line, k, word);
      if (word.empty()) break;
      if (eqigcase(word, "phase")) {
        // A phase the structure does not have would index past its tables.
        if (metrics.KPhase >= std::max(metrics.NPhase, 1)) {
          fechybne(-1.f, -1.f, "wrong data on M41 file",
                   withrecordplace(unit, "more phases than the structure has"), listing == 1 ? 1 : 0, 2);
          units.ErrFlag = 1;
          return false;
        }
        // Phases are taken in file order; the name behind the word is not compared with the
        // structure's. Setting fresh again lets each phase give its own value.
        metrics.KPhase++;
        restorephase(metrics.KPhase);
        fresh = true;
        continue;
      }
      // Values of other keywords are passed over here as well, so pairs can share a record: for
      // "bckgtype 1 bckgnum 10" the second pass skips two words and then reads 10.
      if (!eqigcase(word, kw)) continue;
      // Before any phase record KPhase is 0, and the values go to phase 1. A file for one phase
      // therefore needs no such record.
      const int ip = metrics.KPhase > 1 ? metrics.KPhase : 1;
      if (pass == KwSkipFrTo) {
        // Handled ahead of the duplicate test because this keyword may occur many times.
        pwdc.NSkip++;
        if (pwdc.SkipSideFile != 0) {
          if (!sideopen) {
            openfile(sideunit, skipfrtosidefile(), "formatted", "unknown");
            if (units.ErrFlag != 0) return false;
            sideopen = true;
          }
          // The record is copied as read, with its mark, even when the table is already full.
          unitwriterecord(sideunit, usedpart(asread));
        }
        if (pwdc.NSkip <= MaxSkip) {
          float lo = 0.f, hi = 0.f;
          if (!nextvalue(line, k, lo) || !nextvalue(line, k, hi)) {
            failread(unit);
            return false;
          }
          // A region that is switched off stays in the table in coded form: 10 to 12 becomes -210
          // to -212. The same formula turns it back, since 210 - 200 is 10.
          if (asread[0] == '!') {
            lo = -lo - 200.f;
            hi = -hi - 200.f;
          }
          pwdc.SkipLow(pwdc.NSkip) = lo;
          pwdc.SkipHigh(pwdc.NSkip) = hi;
        } else {
          if (pwdc.NSkip == MaxSkip + 1)
            fechybne(-1.f, -1.f, "number of skip regions exceeds the limit", "", 0, 2);
          pwdc.NSkip = MaxSkip;
          // Steps over the two limits of the region that has no room, so that the scan goes on
          // behind them.
          kus(line, k, word);
          kus(line, k, word);
        }
        continue;
      }
      if (!fresh) {
        // The first occurrence holds; the duplicate is passed over and the pass goes on.
        fechybne(-1.f, -1.f, std::string("duplicate occurrence of \"") + kw + "\"",
                 "remember that the first occurrence will be accepted", listing == 1 ? 1 : 0, 3);
        units.ErrFlag = 0;
        std::string skip;
        // The values of the duplicate must be skipped too: three for a direction, one per
        // modulation dimension for maxsat, otherwise one.
        const int more = pass == KwDirPref || pass == KwDirBroad ? 3
                         : pass == KwMaxSat                    ? modul.NDimI
                                                               : 1;
        for (int i = 0; i < more; i++) kus(line, k, skip);
        continue;
      }
      float v = 0.f;
      if (!nextvalue(line, k, v)) {
        failread(unit);
        return false;
      }
      fresh = false;
      switch (pass) {
        case KwBckgType: pwdc.BckgType = nearest(v); break;
        case KwBckgNum: pwdc.BckgNum = nearest(v); break;
        case KwManBckg: pwdc.ManBckg = nearest(v); break;
        case KwWtLeBail: pwdc.WtLeBail = nearest(v); break;
        // Values below 1 are raised to 1, so "absor 0" is stored as 1.
        case KwAbsor: pwdc.AbsorType = nearest(v) < 1 ? 1 : nearest(v); break;
        case KwMir: pwdc.Mir = v; break;
        case KwProfFun: pwdc.ProfFunPhase(ip) = nearest(v); break;
        case KwAsymm: pwdc.AsymmPhase(ip) = nearest(v); break;
        case KwStrain: pwdc.StrainPhase(ip) = nearest(v); break;
        case KwPrefOr: pwdc.PrefOrPhase(ip) = nearest(v); break;
        case KwPrefSum: pwdc.PrefSumPhase(ip) = v; break;
        case KwCutoff: pwdc.CutoffPhase(ip) = v; break;
        case KwSatFrMod: pwdc.SatFrMod(ip) = nearest(v) == 1; break;
        case KwSkipFrDl: pwdc.SkipFrDl(ip) = nearest(v) == 1; break;
        case KwRough: pwdc.RoughType = nearest(v); break;
        case KwDirPref:
        case KwDirBroad: {
          float* d = pass == KwDirPref ? &pwdc.DirPref(1, ip) : &pwdc.DirBroad(1, ip);
          // The first component was read above as v; the remaining two come from the same line,
          // and a failure there ends the reading.
          d[0] = v;
          int ich = 0;
          sttoreal(line, k, d + 1, 2, false, ich);
          if (ich != 0) {
            failread(unit);
            return false;
          }
          break;
        }
        case KwMaxSat: {
          pwdc.MaxSat(1, ip) = nearest(v);
          // The first limit is already stored. With NDimI 3 two more integers are read, with 1
          // none.
          if (modul.NDimI >= 2) {
            int ich = 0;
            sttoint(line, k, &pwdc.MaxSat(2, ip), modul.NDimI - 1, false, ich);
            if (ich != 0) {
              failread(unit);
              return false;
            }
          }
          break;
        }
        // The skipfrto and phase passes do not get here, as both words are dealt with further up.
        default: break;
      }
    }
  }
}

// A value of the group too wide for the nine columns of its field is refused with its name
// before anything of the group is written.
bool fits(const float* v, const int* key, int n) {
  // The result counts from 1, and 0 means that all n values fit.
  const int i = iostoverflow(v, n);
  if (i == 0) return true;
  // Recovers the parameter number from the address: the pointer difference counts from 0 and i
  // from 1. If the group starts at key 26510 and its second value is too wide, this is 26509 + 2 =
  // 26511.
  const int k = static_cast<int>(key - &keys.Key(1)) + i;
  std::string owner;
  std::string name = parametername(k, owner);
  if (name.empty()) name = std::to_string(k);
  // Parameters from the cell onwards exist once per phase, so with several phases the message
  // names the current one when parametername gave no owner.
  if (owner.empty() && metrics.NPhase > 1 && metrics.KPhase >= 1 && k - PowderKeyBase >= pwdc.ICellPwd)
    owner = std::string(usedpart(metrics.PhaseName(metrics.KPhase)));
  if (!owner.empty()) owner = "phase " + owner;
  valuetoowide("M41", owner, name, v[i - 1], "of 9 columns", 0);
  return false;
}

// A group of values: read or written with its keys; false after a reported failure.
bool group(int unit, float* v, int* key, int n, int klic, int listing, bool freefirst) {
  if (klic != 0 && !fits(v, key, n)) return false;
  if (klic == 0) {
    skipcomments(unit);
    if (units.ErrFlag != 0) {
      failread(unit);
      return false;
    }
    if (freefirst) {
      iostfree(v, key, n, 0);
      // Free format is tried first for cells and vectors. A flag of 3 means the record is not in
      // that form; it has been used up by then, so the unit steps back and the record is read
      // again in fixed columns.
      if (units.ErrFlag == 3) {
        units.ErrFlag = 0;
        unitbackspace(unit);
        iost(v, key, n, 0, listing);
      }
    } else {
      iost(v, key, n, 0, listing);
    }
  } else {
    iost(v, key, n, 1, 0);
  }
  if (units.ErrFlag != 0) {
    failread(unit);
    return false;
  }
  return true;
}

// Does nothing on reading, which lets parameters() use the same conditions in both directions.
bool comment(int unit, int klic, std::string_view text) {
  if (klic == 0) return true;
  if (unitwriterecord(unit, text) != UnitOk) {
    failread(unit);
    return false;
  }
  return true;
}

// The parameter section in both directions; oldcell: the earlier layout was read.
bool parameters(int unit, int klic, int listing, bool oldcell) {
  if (!comment(unit, klic, "# Shift parameters - zero, sycos, sysin") ||
      !group(unit, pwdc.ShiftPar.data(), pwdkey(pwdc.IShiftPwd), 3, klic, listing, false))
    return false;
  if (pwdc.BckgNum > 0 &&
      (!comment(unit, klic, "# Background parameters") ||
       !group(unit, pwdc.BckgPar.data(), pwdkey(pwdc.IBackgPwd), std::min(pwdc.BckgNum, MaxBckg), klic,
              listing, false)))
    return false;
  if (pwdc.RoughType > 0 &&
      (!comment(unit, klic, "# Roughness parameters") ||
       !group(unit, pwdc.RoughPar.data(), pwdkey(pwdc.IRoughPwd), 2, klic, listing, false)))
    return false;
  for (int p = 1; p <= metrics.NPhase; p++) {
    // Loads the phase's own profile, strain, asymmetry and orientation settings, which choose the
    // groups below.
    restorephase(p);
    if (metrics.NPhase > 1 &&
        !comment(unit, klic, "### phase " + std::string(usedpart(metrics.PhaseName(p)))))
      return false;
    // In the earlier layout the cell stood ahead of the shift parameters and readm41 has already
    // taken it, so it must not be looked for again.
    if (!oldcell) {
      if (!comment(unit, klic, "# Cell parameters - a,b,c,alpha,beta,gamma")) return false;
      // Uncertainties of the cell travel through metrics.CellEsd: filled from the powder block
      // before writing, and copied back to it after reading.
      if (klic != 0)
        for (int i = 1; i <= 6; i++) metrics.CellEsd(i, p) = pwdc.PwdCellEsd(i, p);
      if (!group(unit, &pwdc.PwdCell(1, p), pwdkey(pwdc.ICellPwd, p), 6, klic, listing, true)) return false;
      for (int i = 1; i <= 6; i++) {
        metrics.CellDir(i, 1, p) = pwdc.PwdCell(i, p);
        if (klic == 0) pwdc.PwdCellEsd(i, p) = metrics.CellEsd(i, p);
      }
      if (modul.NDim > 3 && !comment(unit, klic, "# Modulation vector(s)")) return false;
      for (int q = 1; q <= modul.NDimI; q++) {
        // Each vector has three keys in a row: vector 1 starts at key 1 of the block, vector 2 at
        // key 4.
        if (!group(unit, &pwdc.PwdQ(1, q, p), pwdkey(pwdc.IQuPwd, p, 3 * q - 2), 3, klic, listing, true))
          return false;
        for (int i = 1; i <= 3; i++) modul.QVec(i, q, 1, p) = pwdc.PwdQ(i, q, p);
      }
    }
    // Profile type 1 has the Gaussian group, type 2 the Lorentzian one and type 3 both.
    if ((pwdc.ProfFun == 1 || pwdc.ProfFun == 3) &&
        (!comment(unit, klic, "# Gaussian parameters - U,V,W,P") ||
         !group(unit, &pwdc.GaussPar(1, p), pwdkey(pwdc.IGaussPwd, p), 4, klic, listing, false)))
      return false;
    if (pwdc.ProfFun == 2 || pwdc.ProfFun == 3) {
      // The fifth Lorentzian value exists only when strain type 2 meets profile type 3. Reader and
      // writer must agree on it, or the values that follow would be taken from the wrong columns.
      const int n = pwdc.Strain == 2 && pwdc.ProfFun == 3 ? 5 : 4;
      if (!comment(unit, klic, "# Lorentzian parameters - X,Xe/Xs,Y,Ye") ||
          !group(unit, &pwdc.LorentzPar(1, p), pwdkey(pwdc.ILorentzPwd, p), n, klic, listing, false))
        return false;
    }
    if (pwdc.Strain == 2 &&
        (!comment(unit, klic, "# Strain parameters") ||
         !group(unit, &pwdc.StrainPar(1, p), pwdkey(pwdc.IStrainPwd, p), 15, klic, listing, false)))
      return false;
    if (pwdc.Asymm > 0 && pwdc.NAsymPar > 0 &&
        (!comment(unit, klic, "# Asymmetry parameters") ||
         !group(unit, &pwdc.AsymPar(1, p), pwdkey(pwdc.IAsymPwd, p), std::min(pwdc.NAsymPar, MaxAsymPar),
                klic, listing, false)))
      return false;
    if (pwdc.PrefOr > 0 &&
        (!comment(unit, klic, "# Preferred orientation") ||
         !group(unit, &pwdc.PrefPar(1, p), pwdkey(pwdc.IPrefPwd, p), 2, klic, listing, false)))
      return false;
  }
  return true;
}

void readm41(int unit, int listing) {
  // The skipfrto pass collects the regions afresh, so a side file left from an earlier read has to
  // go first.
  deletefile(skipfrtosidefile());
  // Defaults first: a keyword that the file lacks keeps the value set here.
  setbasicm41();
  const int sideunit = nextlogicnumber();
  bool sideopen = false;
  for (int pass = 1; pass <= M41NKeys; pass++) {
    if (!keywordpass(unit, pass, listing, sideunit, sideopen)) {
      if (sideopen) unitclose(sideunit);
      return;
    }
  }
  // keywordpass may have opened the side file; it is closed here or on the failure path above.
  if (sideopen) unitclose(sideunit);
  for (int p = 1; p <= metrics.NPhase; p++) {
    restorephase(p);
    // Takes the packed code apart: 602 gives type 2 with 6 parameters, and a plain 2 stands for 4.
    // Type 1 has one parameter, type 3 has two, and other codes have none.
    const int code = pwdc.Asymm;
    if (code == 1) {
      pwdc.NAsymPar = 1;
    } else if (code % 100 == 2 && code > 0) {
      pwdc.NAsymPar = code / 100 == 0 ? 4 : code / 100;
      pwdc.Asymm = 2;
    } else if (code == 3) {
      pwdc.NAsymPar = 2;
    } else {
      pwdc.NAsymPar = 0;
    }
    if (pwdc.NAsymPar > MaxAsymPar) pwdc.NAsymPar = MaxAsymPar;
    // The option needs atoms in the phase, so it is switched off when there are none.
    if (cm4.NAtIndLenPhase(p) < 1) pwdc.SatFrMod(p) = false;
    savephase();
  }
  bool oldcell = false;
  // Passes the rows of asterisks and looks at the first other record, which is used up by this. In
  // a file from writem41 it is the comment above the shift parameters; a "# cell" there marks the
  // earlier layout.
  for (;;) {
    std::string rec;
    if (unitreadrecord(unit, rec) != UnitOk) {
      failread(unit);
      return;
    }
    mala(rec);
    if (rec.compare(0, 4, "****") == 0) continue;
    oldcell = rec.find("# cell") != std::string::npos;
    break;
  }
  if (oldcell) {
    // The earlier layout holds a single cell with its vectors, and they go to phase 1.
    restorephase(1);
    if (!group(unit, &pwdc.PwdCell(1, 1), pwdkey(pwdc.ICellPwd), 6, 0, listing, true)) return;
    for (int i = 1; i <= 6; i++) metrics.CellDir(i, 1, 1) = pwdc.PwdCell(i, 1);
    for (int q = 1; modul.NDim > 3 && q <= modul.NDimI; q++) {
      if (!group(unit, &pwdc.PwdQ(1, q, 1), pwdkey(pwdc.IQuPwd, 1, 3 * q - 2), 3, 0, listing, true)) return;
      for (int i = 1; i <= 3; i++) modul.QVec(i, q, 1, 1) = pwdc.PwdQ(i, q, 1);
    }
  }
  parameters(unit, 0, listing, oldcell);
}

// The regions as the powder tools left them in the side file.
void regionsfromsidefile() {
  const int side = nextlogicnumber();
  openfile(side, skipfrtosidefile(), "formatted", "unknown");
  // If the side file cannot be opened, the regions in memory stay as they are and writing goes on.
  if (units.ErrFlag != 0) {
    units.ErrFlag = 0;
    return;
  }
  pwdc.NSkip = 0;
  bool full = false;
  std::string rec;
  while (unitreadrecord(side, rec) == UnitOk) {
    int k = 0;
    std::string word;
    kus(rec, k, word);
    mala(word);
    // Searching inside the word finds the keyword with and without a leading "!"; the mark is
    // tested below.
    if (word.find("skipfrto") == std::string::npos) continue;
    float lo = 0.f, hi = 0.f;
    // A record without two readable limits is skipped and does not stop the rest.
    if (!nextvalue(rec, k, lo) || !nextvalue(rec, k, hi)) continue;
    if (word[0] == '!') {
      lo = -lo - 200.f;
      hi = -hi - 200.f;
    }
    if (pwdc.NSkip >= MaxSkip) {
      // full keeps the message to one, however many regions are left over.
      if (!full) fechybne(-1.f, -1.f, "number of skip regions exceeds the limit", "", 0, 2);
      full = true;
      continue;
    }
    pwdc.NSkip++;
    pwdc.SkipLow(pwdc.NSkip) = lo;
    pwdc.SkipHigh(pwdc.NSkip) = hi;
  }
  pwdorderskipregions();
  unitclose(side, true);
}

bool labeled(int unit, std::string_view label, std::string_view format, std::initializer_list<RecOut> items) {
  std::string text;
  if (recwrite(format, items, text) != RecOk) {
    failread(unit);
    return false;
  }
  int pos = 0;
  writelabeledrecord(unit, label, text, pos);
  if (units.ErrFlag != 0) {
    failread(unit);
    return false;
  }
  return true;
}

bool offaxis(const float* d) {
  return std::fabs(d[0]) >= 1e-4f || std::fabs(d[1]) >= 1e-4f || std::fabs(d[2] - 1.f) >= 1e-4f;
}

void writem41(int unit) {
  if (pwdc.SkipSideFile != 0) regionsfromsidefile();
  if (!labeled(unit, "bckgtype", "(i5,4(1x,a8,i5))",
               {pwdc.BckgType, "bckgnum", pwdc.BckgNum, "manbckg", pwdc.ManBckg, "wtlebail",
                pwdc.WtLeBail, "rough", pwdc.RoughType}))
    return;
  if (pwdc.AbsorType > 0 && !labeled(unit, "absor", "(i5,1x,a8,f8.3)", {pwdc.AbsorType, "mir", pwdc.Mir}))
    return;
  for (int i = 1; i <= pwdc.NSkip; i++) {
    float lo = pwdc.SkipLow(i), hi = pwdc.SkipHigh(i);
    // Recognises the coded form of a switched-off region: -210 and -212 are turned back into 10
    // and 12 and written with "!skipfrto".
    const bool off = lo <= -180.f;
    if (off) {
      lo = -lo - 200.f;
      hi = -hi - 200.f;
    }
    if (!labeled(unit, off ? "!skipfrto" : "skipfrto", "(2f8.3)", {lo, hi})) return;
  }
  for (int p = 1; p <= metrics.NPhase; p++) {
    restorephase(p);
    if (metrics.NPhase > 1 && !labeled(unit, "phase", "(a)", {usedpart(metrics.PhaseName(p))})) return;
    if (!labeled(unit, "proffun", "(i5,2(1x,a8,i5),1x,a8,f12.6)",
                 {pwdc.ProfFun, "asymm", asymmcode(), "strain", pwdc.Strain, "cutoff", pwdc.Cutoff}))
      return;
    if (pwdc.PrefOr > 0 &&
        !labeled(unit, "prefor", "(i5,1x,a8,f12.6)", {pwdc.PrefOr, "prefsum", pwdc.PrefSum}))
      return;
    if (offaxis(&pwdc.DirPref(1, p)) && !labeled(unit, "dirpref", "(3f8.3)", {recarr(&pwdc.DirPref(1, p), 3)}))
      return;
    if (offaxis(&pwdc.DirBroad(1, p)) &&
        !labeled(unit, "dirbroad", "(3f8.3)", {recarr(&pwdc.DirBroad(1, p), 3)}))
      return;
    if (!labeled(unit, "skipfrdl", "(i5)", {pwdc.SkipFrDl(p) ? 1 : 0})) return;
    if (modul.NDimI > 0) {
      // Without atoms the option is forced off in the model too, and the test below then writes
      // maxsat for the phase.
      if (!(cm4.NAtIndLenPhase(p) >= 1 && pwdc.SatFrMod(p))) pwdc.SatFrMod(p) = false;
      if (!labeled(unit, "satfrmod", "(i5)", {pwdc.SatFrMod(p) ? 1 : 0})) return;
      if (!pwdc.SatFrMod(p) &&
          !labeled(unit, "maxsat", "(3i5)", {recarr(&pwdc.MaxSat(1, p), modul.NDimI)}))
        return;
    }
  }
  // The reader depends on both lines: "end" stops each keyword pass, and the asterisks are skipped
  // ahead of the parameters.
  if (!comment(unit, 1, "end") || !comment(unit, 1, std::string(79, '*'))) return;
  parameters(unit, 1, 0, false);
}

// The powder cells and vectors into the basic data.
void carryover(std::string_view name) {
  const std::string base = file.StructureName.substr(0, static_cast<std::size_t>(file.StructureNameLen));
  // For the structure's own name iom50 is called without opening anything here; for another name
  // unit 50 is put on that .m50 file first.
  const bool other = usedpart(name) != base;
  if (other) {
    openfile(50, std::string(usedpart(name)) + ".m50", "formatted", "old");
    if (units.ErrFlag != 0) {
      units.ErrFlag = 1;
      return;
    }
  }
  // The basic data are read first so that the write below changes only cells and vectors. This
  // read may replace the cells in metrics, which is why they are copied from pwdc after it and not
  // before.
  iom50(0, 0);
  if (units.ErrFlag != 0) {
    units.ErrFlag = 1;
    unitclose(50);
    return;
  }
  // The read has moved the unit on, and the write must start from the beginning.
  if (other) unitrewind(50);
  for (int p = 1; p <= metrics.NPhase; p++) {
    for (int i = 1; i <= 6; i++) metrics.CellDir(i, 1, p) = pwdc.PwdCell(i, p);
    // The number of vectors is taken per phase: dimension 5 gives 2, and dimension 3 or less gives
    // 0.
    const int nq = modul.NDimPhase(p) > 3 ? modul.NDimPhase(p) - 3 : 0;
    for (int q = 1; q <= nq; q++)
      for (int i = 1; i <= 3; i++) modul.QVec(i, q, 1, p) = pwdc.PwdQ(i, q, p);
  }
  iom50(1, 0);
  if (units.ErrFlag != 0) units.ErrFlag = 1;
  unitclose(50);
}

}  // namespace

// k below 1 reads and any other value writes; only k equal to 1 also carries the cells over to the
// basic data of name, and only after a write without error.
void iom41(int k, int listing, std::string_view name) {
  const int unit = units.M40Unit;
  units.ErrFlag = 0;
  if (k < 1) {
    readm41(unit, listing);
    return;
  }
  writem41(unit);
  if (units.ErrFlag != 0 || k != 1) return;
  carryover(name);
}

}  // namespace vorn
