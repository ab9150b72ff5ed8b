// Reading an existing MEM input file back into the settings.
#include <array>
#include <string>

#include "fourier/memexport.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

// The keywords in their search order.
constexpr std::array<const char*, 33> Keywords = {
    "title",     "voxel",          "perform",       "outputfile",  "fbegin",      "2channel",   "algorithm",
    "conorder",  "conweight",      "initialdensity", "initialfile", "priorsf",     "delta",      "weakratio",
    "randomseed", "searchsymmetry", "outputprior",  "inputfile",   "outputbase",  "maxima",     "tolerance",
    "plimit",    "chlimit",        "chlimlist",     "scale",       "centerofcharge", "projection", "writem40",
    "tlist",     "addborder",      "position",      "fullcell",    "Biso"};

// Length to which a record is brought before its keyword is looked for.
constexpr int SlotLen = 132;

// Collects the values found in the file, both arrays running parallel to Keywords. found is kept
// apart from value because a keyword such as fbegin may stand alone, with an empty value.
struct Slots {
  std::array<std::string, Keywords.size()> value;
  std::array<bool, Keywords.size()> found{};
  // Returns null for a keyword that did not occur, which lets apply leave the matching setting
  // alone.
  const std::string* get(std::string_view key) const {
    for (std::size_t k = 0; k < Keywords.size(); ++k)
      if (key == Keywords[k]) return found[k] ? &value[k] : nullptr;
    return nullptr;
  }
};

bool startswith(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

// Numbers of a value, read list-directed; a value that does not parse leaves the targets alone.
bool reals(const std::string& v, float* x, int n) {
  // Reading into a copy keeps a half-read value from reaching the targets. It has room for six
  // numbers, so n must not exceed 6.
  float t[6] = {};
  if (recreadlist(v, {recarrin(t, n)}) != RecOk) return false;
  for (int i = 0; i < n; ++i) x[i] = t[i];
  return true;
}
bool real(const std::string& v, float& x) { return reals(v, &x, 1); }
bool integer(const std::string& v, int& x) {
  int t = 0;
  if (recreadlist(v, {t}) != RecOk) return false;
  x = t;
  return true;
}

void settext(std::string& field, const std::string& v) { field = tofield(usedtext(v), MemTextLen); }

// Takes the name of the algorithm and then its parameters. A name without parameters, or with ones
// that do not parse, still selects the algorithm and keeps the former numbers.
void algorithm(Memexportcmn& m, const std::string& v) {
  if (startswith(v, "S-S")) {
    m.MemAlgorithm = 1;
    const std::string rest = v.size() > 4 ? v.substr(4) : std::string();
    if (usedpart(rest).empty()) return;
    // "S-S AUTO 1.0" gives lambda 0 and aim 1, whereas "S-S 0.5 1.0" gives lambda 0.5 and aim 1.
    // The offsets 4 and 5 skip the word and one separator.
    if (startswith(rest, "AUTO")) {
      float aim = 0.f;
      if (real(rest.size() > 5 ? rest.substr(5) : std::string(), aim)) {
        m.MemLambda = 0.f;
        m.MemAim = aim;
      }
    } else {
      float x[2];
      if (reals(rest, x, 2)) {
        m.MemLambda = x[0];
        m.MemAim = x[1];
      }
    }
  } else if (startswith(v, "MEMSys")) {
    m.MemAlgorithm = 2;
    const std::string rest = v.size() > 6 ? v.substr(6) : std::string();
    if (usedpart(rest).empty()) return;
    int i1 = 0, i2 = 0;
    float aim = 0.f, rate = 0.f, extra = 0.f;
    // All five numbers must be present for the read to succeed, but just the third and fourth, aim
    // and rate, are used.
    if (recreadlist(rest, {i1, i2, aim, rate, extra}) == RecOk) {
      m.MemAim = aim;
      m.MemRate = rate;
    }
  }
}

// Transfers the collected values after the whole file is read, so the order of keywords in the
// file does not matter. Many keywords also switch on the part they belong to, which is how the use
// flags cleared by nactimem are rebuilt.
void apply(const Slots& s) {
  Memexportcmn& m = memexportcmn;
  const int nd = modul.NDim;
  if (const std::string* v = s.get("title")) settext(m.MemTitle, *v);
  if (const std::string* v = s.get("voxel")) {
    int t[6] = {};
    // Needs NDim whole numbers; with fewer the old division stays complete instead of being partly
    // replaced.
    if (recreadlist(*v, {recarrin(t, nd)}) == RecOk)
      for (int j = 1; j <= nd; ++j) m.MemVoxel(j) = t[j - 1];
  }
  if (const std::string* v = s.get("perform")) {
    const std::string w = usedtext(*v);
    if (w == "CF") m.MemPerform = 1;
    else if (w == "MEM") m.MemPerform = 2;
    else if (w == "CF+MEM") m.MemPerform = 3;
  }
  if (const std::string* v = s.get("outputfile")) settext(m.MemOutputFile, *v);
  if (const std::string* v = s.get("outputprior")) {
    m.MemUsePrior = 1;
    settext(m.PriorOutputFile, *v);
  }
  if (s.get("fbegin")) m.MemUseRefl = 1;
  if (const std::string* v = s.get("2channel")) {
    m.MemUseMem = 1;
    if (usedtext(*v) == "yes") m.MemTwoChannel = 1;
  } else {
    // Unlike most keywords, a missing one has a meaning here: two channels are off.
    m.MemTwoChannel = 0;
  }
  if (const std::string* v = s.get("algorithm")) {
    m.MemUseMem = 1;
    algorithm(m, *v);
  }
  if (const std::string* v = s.get("conorder")) {
    m.MemUseMem = 1;
    integer(*v, m.MemConOrder);
  }
  if (const std::string* v = s.get("conweight")) {
    m.MemUseMem = 1;
    // The first character of the value is a letter-like prefix and is passed over, so "F2" sets
    // the weighting to 2.
    integer(v->size() > 1 ? v->substr(1) : std::string(), m.MemConWeight);
  }
  if (const std::string* v = s.get("initialdensity")) {
    m.MemUseMem = 1;
    settext(m.MemPriorFormat, *v);
    if (usedtext(*v) == "flat") {
      m.MemInitDensity = 1;
      // "flat" is not among the formats that the MEM page accepts, so a usable one is put in its
      // place.
      m.MemPriorFormat = tofield("vorn", MemTextLen);
    } else {
      m.MemInitDensity = 2;
    }
  }
  if (const std::string* v = s.get("initialfile")) {
    m.MemUseMem = 1;
    settext(m.MemPriorFile, *v);
  }
  if (const std::string* v = s.get("priorsf")) {
    m.MemUseMem = 1;
    m.MemPriorSf = 1;
    float x[3];
    // Modulated structures carry a fourth, whole number, the saturation index. The number of
    // values must fit the dimension, or all of them are left unchanged.
    if (modul.NDimI < 1) {
      if (reals(*v, x, 3)) m.MemPdcSMin = x[0], m.MemPdcSMax = x[1], m.MemPdcSigma = x[2];
    } else {
      int sat = 0;
      if (recreadlist(*v, {recarrin(x, 3), sat}) == RecOk)
        m.MemPdcSMin = x[0], m.MemPdcSMax = x[1], m.MemPdcSigma = x[2], m.MemPdcMaxSat = sat;
    }
  }
  if (const std::string* v = s.get("delta")) {
    if (startswith(*v, "AUTO")) {
      m.CfDeltaAuto = 1;
    } else {
      m.CfDeltaAuto = 0;
      real(*v, m.CfDelta);
      const std::string w = usedtext(*v);
      // Both words have eight letters, so the last eight characters are compared: "0.8 fraction"
      // sets the fraction flag. Without either word the flag keeps its value.
      if (w.size() > 7) {
        const std::string kind = w.substr(w.size() - 8);
        if (kind == "absolute") m.CfDeltaFraction = 0;
        else if (kind == "fraction") m.CfDeltaFraction = 1;
      }
    }
    m.MemUseCf = 1;
  }
  if (const std::string* v = s.get("weakratio")) {
    m.MemUseCf = 1;
    real(*v, m.CfWeakRatio);
  }
  if (const std::string* v = s.get("Biso")) {
    m.MemUseCf = 1;
    real(*v, m.CfBiso);
  }
  if (const std::string* v = s.get("randomseed")) {
    m.MemUseCf = 1;
    if (startswith(*v, "AUTO")) {
      m.CfSeedAuto = 1;
    } else {
      m.CfSeedAuto = 0;
      integer(*v, m.CfSeed);
    }
  }
  if (const std::string* v = s.get("searchsymmetry")) {
    m.MemUseCf = 1;
    // A word that is neither shift nor average selects 1.
    m.CfSearchSymmetry = startswith(*v, "shift") ? 2 : startswith(*v, "average") ? 3 : 1;
  }
  if (const std::string* v = s.get("inputfile")) {
    m.MemUseKelv = 1;
    settext(m.KelvDensityFile, *v);
  }
  if (const std::string* v = s.get("outputbase")) {
    m.MemUseKelv = 1;
    settext(m.KelvOutputBase, *v);
  }
  if (const std::string* v = s.get("maxima")) {
    m.MemUseKelv = 1;
    const std::string w = usedtext(*v);
    if (w == "atoms") m.KelvMaxima = 2;
    else if (w == "all") m.KelvMaxima = 1;
  }
  if (const std::string* v = s.get("scale")) {
    const std::string w = usedtext(*v);
    if (w == "angstrom") m.KelvScale = 1;
    else if (w == "fractional") m.KelvScale = 2;
  }
  if (const std::string* v = s.get("writem40")) {
    m.MemUseKelv = 1;
    settext(m.KelvM40File, *v);
  }
  if (const std::string* v = s.get("tolerance")) real(*v, m.KelvTolerance);
  if (const std::string* v = s.get("position")) {
    const std::string w = usedtext(*v);
    if (w == "absolute") m.KelvPosition = 1;
    else if (w == "relative") m.KelvPosition = 2;
  }
  if (const std::string* v = s.get("centerofcharge")) m.KelvCenterOfCharge = usedtext(*v) == "yes" ? 1 : 0;
  if (const std::string* v = s.get("fullcell")) m.KelvFullCell = usedtext(*v) == "yes" ? 1 : 0;
  if (const std::string* v = s.get("plimit")) real(*v, m.KelvPLimit);
  if (const std::string* v = s.get("chlimit")) real(*v, m.KelvChLimit);
  if (const std::string* v = s.get("chlimlist")) {
    m.MemUseKelv = 1;
    int k = 0, ich = 0;
    float x = 0.f;
    // The number moves the position k forward, and kus goes on from there to the word after it.
    // Hence "0.06 relative" gives 0.06 and a relative limit; if the number fails, the word is not
    // looked at.
    sttoreal(*v, k, &x, 1, false, ich);
    if (ich == 0) {
      m.KelvChLimList = x;
      std::string word;
      kus(*v, k, word);
      if (word == "absolute") m.KelvChLimAbsolute = 1;
      else if (word == "relative") m.KelvChLimAbsolute = 0;
    }
  }
  if (const std::string* v = s.get("addborder")) real(*v, m.KelvAddBorder);
  // Comes after the reading, so an explicit projection line overrules the 0 set by tlist.
  if (const std::string* v = s.get("projection")) m.KelvProjection = usedtext(*v) == "yes" ? 1 : 0;
}

}  // namespace

// Works in two passes: the records are first sorted into slots and then applied together. Settings
// without a keyword in the file mostly keep their values.
void nactimem() {
  Memexportcmn& m = memexportcmn;
  // Cleared because apply can just switch these on; otherwise a part absent from the file would
  // remain included.
  m.MemUseMem = m.MemUseCf = m.MemUsePrior = 0;
  const int unit = nextlogicnumber();
  if (unit < 0) return;
  openfile(unit, usedpart(m.MemInputFile), "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  Slots slots;
  std::string record;
  while (unitreadrecord(unit, record) == UnitOk) {
    record = tofield(record, SlotLen);
    for (std::size_t k = 0; k < Keywords.size(); ++k) {
      const std::string_view key = Keywords[k];
      // The keyword must begin the record and match in case. Just its own length is compared, and
      // the first hit in the table ends the search.
      if (record.compare(0, key.size(), key) != 0) continue;
      // One separator is skipped: "voxel 48 48 96" leaves "48 48 96". Further leading blanks are
      // removed below.
      std::string value = record.size() > key.size() + 1 ? record.substr(key.size() + 1) : std::string();
      if (usedpart(value).empty()) {
        value.clear();
        if (key == "tlist") {
          // t-sections are listed only without projection.
          m.KelvProjection = 0;
          // The rows are consumed here, one for each modulation dimension, so the outer loop does
          // not search them for keywords. A row that does not parse is passed over with its old
          // values kept, and the end of the file stops the loop.
          for (int j = 1; j <= modul.NDimI; ++j) {
            std::string row;
            if (unitreadrecord(unit, row) != UnitOk) break;
            float t[3];
            if (recreadlist(row, {recarrin(t, 3)}) == RecOk) {
              m.KelvTStart(j) = t[0];
              m.KelvTEnd(j) = t[1];
              m.KelvTStep(j) = t[2];
            }
          }
        }
      } else {
        value.erase(0, value.find_first_not_of(' '));
      }
      // A keyword given twice keeps its last value, since the slot is overwritten.
      slots.value[k] = value;
      slots.found[k] = true;
      break;
    }
  }
  unitclose(unit);
  apply(slots);
}

}  // namespace vorn
