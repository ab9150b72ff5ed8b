// Control listings of a pass: sums of Fo - Fc, Fo and w dy^2 by groups of reflections, printed
// with their R factors at the end of the pass.
#include "refine/pass/contr.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "files/m50/meze.h"
#include "platform/files/fileunits.h"
#include "platform/maths/eighthlimits.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "refine/refine.h"
#include "refine/sf/sfcalc.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

constexpr int Shells = 8;
constexpr int FClasses = 9;  // eight classes by Fo, the ninth for unobserved reflections
constexpr int SatClasses = 20;
constexpr size_t Width = 128;

// The sums of one group: residuals split by sign, Fo and w dy^2.
struct Group {
  int nplus = 0, nminus = 0;
  float splus = 0.f, sminus = 0.f, sfo = 0.f, swdy2 = 0.f;

  void residual(bool plus, float dyr) {
    if (plus) {
      ++nplus;
      splus += dyr;
    } else {
      ++nminus;
      sminus += dyr;
    }
  }
  int n() const { return nplus + nminus; }
  float numerator() const { return splus - sminus; }  // the sum of |Fo - Fc|
  float average() const { return n() > 0 ? swdy2 / static_cast<float>(n()) : swdy2; }
  float r() const { return sfo != 0.f ? 100.f * numerator() / sfo : 0.f; }
};

// What a reflection brings to the shells and classes.
struct Entry {
  bool observed = false;
  float sinthl = 0.f, fo = 0.f, dy = 0.f, dyr = 0.f, wdy2 = 0.f;
};

struct Sums {
  Group shell[Shells];
  Group fclass[FClasses];
  Group sat[SatClasses];
  // The limits of the pass: those of the structure's data, or, where the data have none (a
  // reflection file not made by the data reduction), eighths of the pass's own observed
  // reflections, which wait in pending until the pass is printed.
  float slimits[Shells] = {}, flimits[Shells] = {};
  bool sown = false, fown = false;
  std::vector<Entry> pending;
};
Sums sums;

void add(const Entry& e) {
  Group* shell = nullptr;
  Group* cls = &sums.fclass[FClasses - 1];
  if (e.observed) {
    int s = 1;
    while (s < Shells && e.sinthl > sums.slimits[s - 1]) ++s;
    int c = 1;
    while (c < Shells && e.fo > sums.flimits[c - 1]) ++c;
    shell = &sums.shell[s - 1];
    cls = &sums.fclass[c - 1];
    shell->swdy2 += e.wdy2;
  }
  cls->swdy2 += e.wdy2;
  // The sign is that of the residual of the normal equations, the sum that of Fo - Fc.
  const bool plus = e.dy >= 0.f;
  cls->residual(plus, e.dyr);
  cls->sfo += e.fo;
  if (shell != nullptr) {
    shell->residual(plus, e.dyr);
    shell->sfo += e.fo;
  }
}

// The limits the data lacked, from the observed reflections of the pass (as the data reduction
// forms them: sin(th)/lambda, and the intensity limits turned into limits of Fo); then the
// reflections that waited for them.
void settlepending() {
  std::vector<float> snl, intensity;
  for (const Entry& e : sums.pending)
    if (e.observed) {
      snl.push_back(e.sinthl);
      intensity.push_back(e.fo * e.fo);
    }
  if (snl.size() >= Shells) {
    if (sums.sown) eighthlimits(snl, 0.000001f, sums.slimits);
    if (sums.fown) {
      eighthlimits(intensity, 0.1f, sums.flimits);
      for (float& f : sums.flimits) f = std::sqrt(std::fmax(f, 0.f));
    }
  }
  for (const Entry& e : sums.pending) add(e);
  sums.pending.clear();
}

std::string fmt(std::string_view format, std::initializer_list<RecOut> items) {
  std::string out;
  recwrite(format, items, out);
  return out;
}

void print(const std::string& line) {
  const size_t used = line.find_last_not_of(' ');
  unitwriterecord(units.ListingUnit, used == std::string::npos ? std::string() : line.substr(0, std::min(used + 1, Width)));
}

// A row label placed from column col and padded to the width before the first value.
std::string label(std::string_view text, int col, size_t width) {
  std::string s(static_cast<size_t>(col - 1), ' ');
  s += text;
  s.resize(width, ' ');
  return s;
}

// The value of one quantity per group, with the format of one field.
enum class Quantity { NPlus, NMinus, N, Average, SPlus, SMinus, Numerator, Fo, R };

RecOut value(const Group& g, Quantity q) {
  switch (q) {
    case Quantity::NPlus: return g.nplus;
    case Quantity::NMinus: return g.nminus;
    case Quantity::N: return g.n();
    case Quantity::Average: return g.average();
    case Quantity::SPlus: return g.splus;
    case Quantity::SMinus: return g.sminus;
    case Quantity::Numerator: return g.numerator();
    case Quantity::Fo: return g.sfo;
    case Quantity::R: return g.r();
  }
  return 0;
}

// The nine rows under the limits, with their labels and columns.
struct Row {
  const char* text;
  int col;
  Quantity q;
  const char* field;  // contr's field; contrm uses the same width 15
};
constexpr Row Rows[] = {
    {"number +", 19, Quantity::NPlus, "i10"},       {"-", 26, Quantity::NMinus, "i10"},
    {"together", 19, Quantity::N, "i10"},           {"av. wdFq", 19, Quantity::Average, "f10.4"},
    {"numerator +", 19, Quantity::SPlus, "f10.1"},  {"-", 29, Quantity::SMinus, "f10.1"},
    {"together", 19, Quantity::Numerator, "f10.1"}, {"denominator", 19, Quantity::Fo, "f10.1"},
    {"R factor", 19, Quantity::R, "f10.2"}};

constexpr size_t ContrLabel = 29;  // columns before the first value

void table(const char* title, const Group* groups, int n, const std::string& limits) {
  print(title);
  print(limits);
  for (const Row& row : Rows) {
    std::string line = label(row.text, row.col, ContrLabel);
    for (int k = 0; k < n; ++k) line += fmt(std::string("(") + row.field + ")", {value(groups[k], row.q)});
    print(line);
  }
}

// The totals of one column of the final check.
Group total(const Group* groups, int n) {
  Group t;
  for (int k = 0; k < n; ++k) {
    t.nplus += groups[k].nplus;
    t.nminus += groups[k].nminus;
    t.splus += groups[k].splus;
    t.sminus += groups[k].sminus;
    t.sfo += groups[k].sfo;
  }
  return t;
}

void finalcheck() {
  const Group s = total(sums.shell, Shells), c = total(sums.fclass, Shells);
  print("");
  print(fmt("(33x,a,20x,a,5x,a)", {"final check", "sin(th)/lambda", "structure factors"}));
  auto counts = [](int at, const char* text, int a, int b) {
    print(fmt("(" + std::to_string(at - 1) + "x,a,9x,i9,13x,i9)", {text, a, b}));
  };
  auto reals = [](int at, const char* text, int gap, const char* f, float a, float b) {
    print(fmt("(" + std::to_string(at - 1) + "x,a," + std::to_string(gap) + "x,f10." + f + ",9x,f13." + f + ")",
              {text, a, b}));
  };
  counts(48, "number +", s.nplus, c.nplus);
  counts(55, "-", s.nminus, c.nminus);
  counts(48, "together", s.n(), c.n());
  reals(48, "numerator +", 5, "1", s.splus, c.splus);
  reals(58, "-", 5, "1", s.sminus, c.sminus);
  reals(48, "together", 8, "1", s.numerator(), c.numerator());
  reals(48, "denominator", 5, "1", s.sfo, c.sfo);
  reals(48, "R-factor", 8, "2", s.r(), c.r());
}

void printcontr() {
  settlepending();
  newln(34);
  print("");
  print("Statistics as a function of sin(th)/lambda and structure factors");
  table("sin(th)/lambda", sums.shell, Shells,
        label("limits", 19, ContrLabel) + fmt("(8f10.6)", {recarr(sums.slimits, 8)}));
  table("struct. factors", sums.fclass, FClasses,
        label("limits", 19, ContrLabel) + fmt("(8f10.1,6x,a)", {recarr(sums.flimits, 8), "unobs"}));
  finalcheck();
}

constexpr size_t SatLabel = 29;
constexpr int SatBlock = 5;

std::string satlabel(int cls) {
  return cls == 1 ? std::string("(0)") : "+-(" + std::to_string(cls - 1) + ")";
}

void printcontrm() {
  newln(13);
  print("");
  print("Statistics as a function of satellite index");
  print("");
  int last = 0;
  for (int k = SatClasses; k >= 1 && last == 0; --k)
    if (sums.sat[k - 1].n() > 0) last = k;
  const int blocks = (last - 1) / SatBlock + 1;  // one block of labels alone when nothing counted
  for (int b = 0; b < blocks; ++b) {
    if (b > 0) {
      newln(11);
      print("");
    }
    const int first = b * SatBlock + 1, end = std::min(last, first + SatBlock - 1);
    std::string head = label("Satellite index", 1, SatLabel);
    for (int k = first; k <= end; ++k) head += fmt("(a15)", {satlabel(k)});
    print(head);
    for (const Row& row : Rows) {
      const char* text = row.q == Quantity::NPlus ? "number    +" : row.text;
      std::string line = label(text, row.col == 26 ? 29 : row.col, SatLabel);
      const char* field = row.q == Quantity::R ? "(f15.2)"
                          : row.q == Quantity::NPlus || row.q == Quantity::NMinus || row.q == Quantity::N ? "(i15)"
                                                                                                           : "(f15.1)";
      for (int k = first; k <= end; ++k) line += fmt(field, {value(sums.sat[k - 1], row.q)});
      print(line);
    }
  }
}

}  // namespace

void contr(int mode) {
  if (mode == 1) {
    for (Group& g : sums.shell) g = Group{};
    for (Group& g : sums.fclass) g = Group{};
    sums.pending.clear();
    for (int k = 0; k < Shells; ++k) {
      sums.slimits[k] = meze.SLimits(k + 1);
      sums.flimits[k] = klicer.StatLimit(k + 1);
    }
    // The upper limit is positive for limits that the data hold.
    sums.sown = sums.slimits[Shells - 1] <= 0.f;
    sums.fown = sums.flimits[Shells - 1] <= 0.f;
    return;
  }
  if (mode != 2) {
    printcontr();
    return;
  }
  const Entry e{refl.less == 0, refl.sinthl, refl.fo, refl.dy, refl.dyr, refl.wdy2};
  if (sums.sown || sums.fown) sums.pending.push_back(e);
  else add(e);
}

void contrm(int mode, int cls) {
  if (mode == 1) {
    for (Group& g : sums.sat) g = Group{};
    return;
  }
  if (mode != 2) {
    printcontrm();
    return;
  }
  if (refl.less != 0 || cls < 1 || cls > SatClasses) return;
  Group& g = sums.sat[cls - 1];
  g.residual(refl.dyr >= 0.f, refl.dyr);
  g.sfo += refl.fo;
  g.swdy2 += refl.wdy2;
}

}  // namespace vorn
