/*
 * Makes the refinement file .m91 from .m95 by leading one Maker object through setup, the
 * filtering pass, the report, optional scaling and averaging, and the user's acceptance. The data
 * move from .l90 to .l91 and are renamed to .m91 only when accepted. Steps end the making either
 * by returning false or by leaving units.ErrFlag set, and run() tests both. Counts and limits
 * travel in the shared blocks em9pass, em9basic, em9ave and meze, some of which later steps
 * overwrite, so each report has to be printed before the next step starts.
 */
#include "datred/reflfile/exportm91.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/commen.h"
#include "crystal/spacegroups/reflconditions.h"
#include "crystal/scattering/reflindices.h"
#include "crystal/model/scal.h"
#include "datred/reflfile/editm9.h"
#include "datred/reflfile/em9average.h"
#include "datred/reflfile/em9checkcompleteness.h"
#include "datred/reflfile/em9filterpass.h"
#include "datred/reflfile/em9listing.h"
#include "datred/reflfile/em9makescales.h"
#include "datred/reflfile/em9outputofrejected.h"
#include "datred/reflfile/em9summary.h"
#include "datred/reflfile/l90records.h"
#include "datred/reflfile/reflrecord.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/m94info.h"
#include "files/m50/meze.h"
#include "files/records/updatesummary.h"
#include "platform/maths/eighthlimits.h"
#include "platform/maths/arrays.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "crystal/model/symm.h"
#include "platform/blocks/title.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/questions/fegetilevel.h"
#include "toolkit/questions/feselectonepossibility.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

// 95, 90 and 91 have to agree with the units that the filtering pass and em9makescales use by
// number.
constexpr int M95 = 95, L90 = 90, L91 = 91, Summary = 89;
constexpr const char* const IndexLetters = "hklmnp";

// "obs/all" of two counts, as the reports show them.
std::string pairtext(int obs, int all) {
  std::string s = em9formatted("(i15,'/',i15)", {obs, all});
  zhusti(s);
  return std::string(usedpart(s));
}

// Information lines with count pairs: every pair's slash in the column of the first one's.
struct PairLines {
  std::vector<std::string> lines;
  std::size_t slash = std::string::npos;
  // The first pair fixes the column. After "12/345", with its slash at 2, the pair "3/9" gets one
  // blank in front; a pair with a longer left part is not shifted and sticks out.
  void add(const std::string& pair, const std::string& text) {
    std::size_t at = pair.find('/');
    std::string pad;
    if (slash == std::string::npos)
      slash = at;
    else if (at < slash)
      pad.assign(slash - at, ' ');
    lines.push_back(pad + pair + text);
  }
};

void showinfo(const std::vector<std::string>& lines, std::string_view header) {
  // Lines beyond the capacity of the box are dropped here, while tolisting writes them all.
  const int n = std::min<int>(static_cast<int>(lines.size()), MaxInfo);
  for (int i = 1; i <= n; ++i) infow.TextInfo(i) = tofield(lines[i - 1], 75);
  infow.NInfo = n;
  feinfoout(-1.f, -1.f, header);
}

void tolisting(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) em9listline(usedpart(l));
}

// The index-limit lines of the current IndMin, IndMax.
std::vector<std::string> indexlimits() {
  std::vector<std::string> v;
  for (int i = 1; i <= modul.NDim; ++i) {
    const std::string c(1, IndexLetters[i - 1]);
    v.push_back(em9formatted("(17x,a,'(min) = ',i4,', ',a,'(max) = ',i4)",
                             {c, em9basic.IndMin(i), c, em9basic.IndMax(i)}));
  }
  return v;
}

// Ratio in percent: sigmas of 50 in total over intensities of 1000 give 5.00. A sum that is not
// positive gives 0 instead of a division.
std::string resdline(double sigobs, double iobs, double sigall, double iall) {
  const float robs = iobs > 0. ? float(100. * sigobs / iobs) : 0.f;
  const float rall = iall > 0. ? float(100. * sigall / iall) : 0.f;
  return em9formatted("('R(obs/all) from e.s.d. of I : ',f5.2,'/',f5.2)", {robs, rall});
}

void openprogress(std::string_view text, int total) {
  // em9progressstep counts with this shared variable, so every new window has to start it again.
  em9pass.Progress = 0;
  // Refresh interval of half a percent, but at least 10 steps: 50 for a total of 10000, 10 for a
  // total of 1000.
  const int every = std::max(10, static_cast<int>(std::lround(0.005 * total)));
  feflowchartopen(-1.f, -1.f, every, total, text, " ", " ");
}

// Sums of the written reflections of .l91 (open, read from its start).
struct Averaged {
  double sigall = 0., iall = 0., sigobs = 0., iobs = 0.;
  int nobs = 0;
  std::vector<float> s, ri;
};

// Replaces the index limits and NoOfRef of the filtering pass by those of the averaged file.
// Without any record the limits stay at 9999 and -9999. The vectors s and ri are filled together
// and so have equal length.
Averaged readaveraged() {
  Averaged a;
  for (int i = 1; i <= 6; ++i) {
    em9basic.IndMin(i) = 9999;
    em9basic.IndMax(i) = -9999;
  }
  meze.NoOfRef = 0;
  unitrewind(L91);
  ReflRecord r;
  while (readreflrecord(L91, r) == ReflRead) {
    for (int i = 1; i <= modul.NDim; ++i) {
      em9basic.IndMin(i) = std::min(em9basic.IndMin(i), r.ih[i - 1]);
      em9basic.IndMax(i) = std::max(em9basic.IndMax(i), r.ih[i - 1]);
    }
    float h[3], sinthl = 0.f, sq = 0.f;
    fromindsinthl(r.ih, h, sinthl, sq, 1, 0);
    a.sigall += r.rs;
    a.iall += r.ri;
    ++meze.NoOfRef;
    if (em9observed(r.ri, r.rs)) {
      a.sigobs += r.rs;
      a.iobs += r.ri;
      ++a.nobs;
      a.s.push_back(sinthl);
      a.ri.push_back(r.ri);
    }
  }
  return a;
}

// The sin(theta)/lambda and intensity limits from more than seven observed reflections.
void limitsfrom(std::vector<float>& s, std::vector<float>& ri) {
  // Seven or fewer values cannot fill eight classes, so the previous limits stay.
  if (s.size() <= 7) return;
  eighthlimits(s, 0.000001f, &meze.SLimits(1));
  eighthlimits(ri, 0.1f, &meze.FLimits(1));
}

// Twin-domain numbers that occur in the pass's output.
int domaincount() {
  // A slot of SetMaxTwin that is still 0 marks a domain number that does not occur; number 0
  // itself is left out, as in the averaging loop.
  int n = 0;
  for (int d = em9pass.TwinMin; d <= em9pass.TwinMax; ++d)
    if (d != 0 && em9pass.SetMaxTwin(d) > 0) ++n;
  return n;
}

// Progress total of two file lengths for each set of each domain: two domains with 2 and 1 sets
// and 1000 reflections give 4000 + 2000 = 6000.
int averagingtotal() {
  int total = 0;
  for (int d = em9pass.TwinMin; d <= em9pass.TwinMax; ++d)
    if (d != 0) total += em9pass.SetMaxTwin(d) * 2 * m94info.NRef90;
  return total;
}

// Rint and the other figures of the averaged reflections by satellite index.
void satellitetable() {
  const Em9ave& a = em9ave;
  auto column = [](float num, float den) {
    // The dashes are 11 characters wide like the number format, which keeps the columns aligned.
    return den <= 0.f ? std::string("     ------") : em9formatted("(f11.2)", {100.f * num / den});
  };
  auto put = [](std::string l) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
    em9listline(l);
  };
  em9listline("");
  em9listline("Rint and other characteritics as a function of satellite index");
  em9listline("");
  std::string head = tofield("Satelite index", 20);
  // Class 1 holds the overall figures that average() prints as Rint, so the table begins with
  // class 2, headed (0), followed by +-(1) for class 3.
  for (int c = 2; c <= a.NAveClass; ++c)
    head += em9formatted("(6x,a2,'(',i1,')')", {c == 2 ? "  " : "+-", c - 2});
  put(head);
  for (int all = 0; all <= 1; ++all) {
    em9listline("");
    const Arr1<float, AveClasses>& sig = all ? a.SumSigAll : a.SumSigObs;
    const Arr1<float, AveClasses>& si = all ? a.SumIAll : a.SumIObs;
    const Arr1<float, AveClasses>& num = all ? a.RintNumAll : a.RintNumObs;
    const Arr1<float, AveClasses>& den = all ? a.RintDenAll : a.RintDenObs;
    const Arr1<int, AveClasses>& nav = all ? a.NAvAll : a.NAvObs;
    const Arr1<int, AveClasses>& nfrom = all ? a.NFromAll : a.NFromObs;
    std::string l1 = tofield(all ? "All  Resd" : "Obs  Resd", 20), l2 = tofield("     Rint", 20),
                l3 = tofield("     Number", 20), l4 = tofield("     Averaged from", 20);
    for (int c = 2; c <= a.NAveClass; ++c) {
      l1 += column(sig(c), si(c));
      l2 += column(num(c), den(c));
      l3 += em9formatted("(i11)", {nav(c)});
      l4 += em9formatted("(i11)", {nfrom(c)});
    }
    for (const std::string& l : {l1, l2, l3, l4}) put(l);
  }
}

// State of a single making. The flag made turns true only once .m91 exists, and it decides in
// commonend whether the work files are removed. The flag summaryopen guards every write to the
// summary fragment, which the making can do without.
class Maker {
 public:
  void run();

 private:
  bool summaryopen = false;
  bool made = false;
  std::string name;

  void commonend();
  bool setup();
  bool pass();
  void report();
  // true: the data are on one scale now.
  void commonscale();
  // false: the making ends.
  bool average();
  void noaveraging();
  void accept();
  void dropsummary() {
    if (summaryopen) unitclose(Summary, true);
    summaryopen = false;
  }
};

void Maker::run() {
  units.ErrFlag = 0;
  name = structurebase();
  if (setup() && pass()) {
    report();
    // More than 6 data sets, or an HKLF 5 import, skip both scaling and averaging; the filtered
    // reflections are then taken as they are.
    const bool plain = em9pass.SetMax > 6 || em9pass.Hklf5;
    bool ok = true;
    if (plain) {
      noaveraging();
    } else {
      if (em9pass.SetMax > 1) commonscale();
      // commonscale returns no result: refusal, cancel or too few common reflections lead on to
      // averaging, and only a set ErrFlag stops here.
      if (units.ErrFlag == 0) ok = average();
    }
    if (ok && units.ErrFlag == 0) accept();
  }
  // Reached on every way through run(), also after a failed setup, so the cleaning up belongs
  // there and not in the single steps.
  commonend();
}

bool Maker::setup() {
  if (!existfile(name + ".m95")) {
    fechybne(-1.f, -1.f, "M91 file cannot be created as file", name + ".m95 doesn't exist", 0, 2);
    return false;
  }
  newpg(1);
  title.ListingTitle = tofield("Creating of the VORN reflection file", 80);
  title.StructureTitle = std::string(80, ' ');
  title.BlockTitle = std::string(80, ' ');
  openfile(units.ListingUnit, name + ".rre", "formatted", "unknown");
  if (units.ErrFlag != 0) return false;
  units.ListingActive = 1;
  iom94(0);
  if (units.ErrFlag != 0) return false;
  iom50(0, 0);
  if (units.ErrFlag != 0) return false;
  // Thousands and ten thousands of the tally: symmetry or cell missing.
  if (units.M50Lack >= 1000) {
    fechybne(-1.f, -1.f, "M50 doesn't contain either parameters or symmetry information", "", 0, 2);
    return false;
  }
  openfile(L90, name + ".l90", "formatted", "unknown");
  if (units.ErrFlag != 0) return false;
  if (m94info.corrlp < 1) {
    fechybne(-1.f, -1.f, "LP correction has not been applied", "", 0, 2);
    return false;
  }
  // The pass keeps these two over its own restarts, so values left by an earlier making have to be
  // reset before it starts.
  em9pass.Factor = 1.f;
  em9pass.Downscaled = false;
  openfile(M95, name + ".m95", "formatted", "old");
  if (units.ErrFlag != 0) return false;
  // Edited as a copy, so that a cancelled dialog leaves ObsLevel unchanged.
  float level = em9basic.ObsLevel;
  int ich = 0;
  fegetilevel("Observability level used by the export routine", "Reflections I<",
              "*sig(I) will be sorted as unobserved", "Note: this number is not interpreted by RODIVA", level,
              ich);
  if (ich != 0) return false;
  em9basic.ObsLevel = level;
  unitclose(Summary);
  openfile(Summary, name + "_makem91.tmp", "formatted", "unknown");
  summaryopen = units.ErrFlag == 0;
  // A fragment that cannot be opened does not end the making; left set, the flag would keep run()
  // from accepting the result.
  units.ErrFlag = 0;
  if (summaryopen) em9summaryhead(Summary);
  // An unknown record count gets a nominal total for the progress window. It is stored in m94info
  // itself, not in a local copy.
  if (m94info.nref95 < 1) m94info.nref95 = 10000;
  openprogress("Creating refinement reflection file", m94info.nref95);
  return true;
}

bool Maker::pass() {
  int ich = 0;
  em9filterpass(ich);
  if (ich == 0) return true;
  // The cause was already reported or chosen by the user inside the pass; only the window and the
  // fragment remain to be cleared.
  feflowchartremove();
  dropsummary();
  return false;
}

void Maker::report() {
  const Em9pass& p = em9pass;
  newpg(0);
  PairLines info;
  info.add(pairtext(p.NObsRead, p.NAllRead), " reflections read from input file");
  info.add(pairtext(p.NObsWritten, m94info.NRef90), " reflections written to output file");
  if (p.NotIntegral.NAll > 0)
    info.add(pairtext(p.NotIntegral.NAbove, p.NotIntegral.NAll), " reflections could not be transformed to integer indices");
  if (p.Absent.NAll == 0)
    info.lines.push_back("There were no rejections due to systematic extinctions");
  else
    info.add(pairtext(p.Absent.NAbove, p.Absent.NAll), " reflections rejected as systematically extint");
  showinfo(info.lines, "Import statistics - obs/all");

  titulekvramecku("Summary of reflections before averaging");
  crlgetreflectionconditions();
  if (symm.NExtCond <= 0) {
    em9listline("No reflection conditions will be applied");
    em9listline("");
  } else {
    em9listline("The following reflection conditions will be applied");
    em9listline("");
    for (int n = 1; n <= symm.NExtCond; ++n) {
      // ExtCondOrder sets the printing order; i is the place of the condition in the other ExtCond
      // arrays.
      const int i = symm.ExtCondOrder(n);
      std::string sub, cond;
      crlmakeextstring(&symm.ExtCondSubspace(1, i), &symm.ExtCondPhase(1, i), sub, cond);
      std::string l = " " + std::string(usedpart(sub)) + " : " + std::string(usedpart(cond));
      if (symm.ExtCondImplied(i) != 0) l += " <= also follows from above conditions:";
      em9listline(l);
    }
  }
  const int nd = modul.NDim;
  // The matrix is printed only if some element differs from the unit matrix by more than 0.0001.
  bool unit = true;
  for (int i = 1; i <= nd; ++i)
    for (int j = 1; j <= nd; ++j)
      if (std::fabs(m94info.trmat((j - 1) * nd + i) - (i == j ? 1.f : 0.f)) > 0.0001f) unit = false;
  if (!unit) {
    em9listline("");
    em9listline("The following transformation will be applied to the indices from the data collection");
    em9listline("");
    for (int j = 1; j <= nd; ++j) {
      float row[6];
      // Elements of one printed line lie nd apart in trmat: for three indices the first line takes
      // elements 1, 4 and 7.
      for (int i = 1; i <= nd; ++i) row[i - 1] = m94info.trmat((i - 1) * nd + j);
      em9listline(em9formatted("(1x,6f8.4)", {recarr(row, nd)}));
    }
  }
  em9listline("");
  em9listline(em9formatted("('Reflections with I<',f5.2,'*sig(I) will be classified as unobserved')",
                           {em9basic.ObsLevel}));
  em9listline("");
  // Only factors below 0.5 or above 1.5 are mentioned. Those up to 1 are printed with decimals,
  // larger ones as whole numbers.
  if (std::fabs(p.Factor - 1.f) > 0.5f) {
    std::string f = em9formatted(p.Factor <= 1.f ? "(f15.5)" : "(f15.0)", {p.Factor});
    zdrcnicisla(f, 1);
    em9listline("Intesities from M95 were rescaled by the factor " + std::string(usedpart(f)));
    em9listline("");
  }
  tolisting(info.lines);
  em9listline("");
  // These limits are still those of the pass. Scaling overwrites IndMax and averaging both arrays,
  // so this and the summary lines below cannot be moved behind them.
  tolisting(indexlimits());
  em9listline("");
  em9listline(resdline(p.SumSigObs, p.SumIObs, p.SumSigAll, p.SumIAll));
  if (summaryopen) em9summarypass(Summary, p.ThMin, p.ThMax);
  em9outputofrejected(2, em9pass.NotIntegral);
  em9outputofrejected(1, em9pass.Absent);
  // Working copies, so that the class limits are formed without touching the vectors kept in
  // em9pass.
  std::vector<float> s = p.SinThLObs, ri = p.RIObs;
  limitsfrom(s, ri);
  unitclose(M95);
  // Released here because the following steps either open .l90 again or rename it.
  unitclose(L90);
  // The 3 x 3 blocks of the operators, for the scaling and the averaging.
  const int ph = std::max(metrics.KPhase, 1);
  for (int j = 1; j <= symm.NSymm; ++j) matblock3(&symm.SymmRot(1, j, 1, ph), &symm.SymmRot3(1, 1, j, 1, ph), nd);
}

void Maker::commonscale() {
  // After a refusal the sets stay apart, and average() treats each of them on its own.
  if (!feyesno(-1.f, -1.f, "Do you want transform data to common scale?", 1)) return;
  openfile(L90, name + ".l90", "formatted", "unknown");
  if (units.ErrFlag == 0) openfile(L91, name + ".l91", "formatted", "unknown");
  if (units.ErrFlag != 0) {
    dropsummary();
    return;
  }
  const int last = em9pass.SetMax;
  int status = 0;
  em9makescales(0, 0, status);
  if (status == 0) {
    openprogress("Transformation to common scale", (last + 2) * m94info.NRef90);
    // Set 1 has to come first, since its list is what the other sets are compared with; the copy
    // comes last, when all scales are known. A nonzero status skips the remaining steps.
    em9makescales(1, 1, status);
    for (int i = 2; i <= last && status == 0; ++i) em9makescales(i, 2, status);
    if (status == 0) em9makescales(last + 1, 3, status);
    feflowchartremove();
  }
  unitclose(L90);
  unitclose(L91);
  // Too few common reflections, a cancel or indices too large: averaging of the unscaled data.
  if (status != 0) {
    // The scaled copy went to .l91, so .l90 still holds the unscaled reflections that averaging
    // goes on with.
    deletefile(name + ".l91");
    return;
  }
  std::vector<std::string> lines{"Set     No of all  No of common  Scale"};
  for (int i = 1; i <= last; ++i) {
    if (i == 1) {
      // Set 1 is the reference: its scale is 1 by definition, and it has neither a common count
      // nor an uncertainty.
      std::string l = em9formatted("(i2,3x,i10,2x,a10,4x,f8.4)", {i, em9ave.SetNAll(i), "       ---", 1.f});
      lines.push_back(l);
    } else {
      std::string l = em9formatted("(i2,3x,i10,2x,i10,4x,f8.4)",
                                   {i, em9ave.SetNAll(i), em9ave.SetNCommon(i), em9ave.SetScale(i)});
      l.resize(39, ' ');
      // Uncertainty in units of the last printed digit: a scale of 1.2345 with 0.0012 appears as
      // 1.2345(12).
      std::string su = em9formatted("(i15)", {static_cast<int>(std::lround(10000. * em9ave.SetScaleSU(i)))});
      zhusti(su);
      lines.push_back(l + "(" + std::string(usedpart(su)) + ")");
    }
  }
  showinfo(lines, "Summary from transformation to the common scale");
  titulekvramecku("Summary from transformation to the common scale");
  tolisting(lines);
  // All records now carry set 1, so each domain that occurs keeps one set. Slots at 0 stay 0, or
  // absent domains would be averaged too.
  for (int d = em9pass.TwinMin; d <= em9pass.TwinMax; ++d)
    if (em9pass.SetMaxTwin(d) > 0) em9pass.SetMaxTwin(d) = 1;
  em9pass.SetMax = 1;
  // Under the name .l90 the scaled data are picked up by both average() and noaveraging() without
  // a case distinction.
  movefile(name + ".l91", name + ".l90", 0);
  scal.NScales = 1;
}

bool Maker::average() {
  if (!feyesno(-1.f, -1.f, "Do you want to average reflections?", 1)) {
    noaveraging();
    return true;
  }
  openfile(L90, name + ".l90", "formatted", "unknown");
  if (units.ErrFlag == 0) openfile(L91, name + ".l91", "formatted", "unknown");
  if (units.ErrFlag != 0) {
    dropsummary();
    return false;
  }
  meze.NoOfRef = 0;
  Em9ave& a = em9ave;
  a.RintFlag = 0;
  a.NAveClass = 0;
  // Cleared once before the loop and not for each call, because the figures printed below are
  // totals over all domains and sets.
  for (Arr1<float, AveClasses>* f : {&a.RintNumAll, &a.RintDenAll, &a.RintNumObs, &a.RintDenObs, &a.SumIAll,
                                     &a.SumSigAll, &a.SumIObs, &a.SumSigObs})
    f->fill(0.f);
  for (Arr1<int, AveClasses>* f : {&a.NAvAll, &a.NAvObs, &a.NFromAll, &a.NFromObs}) f->fill(0);
  newpg(0);
  titulekvramecku("Report from averaging reflections");
  int status = 0;
  em9average(0, 0, 0, status);
  // A failure of this opening call falls back to the unaveraged data, whereas one inside the loop
  // below ends the making.
  if (status != 0) {
    unitclose(L90);
    unitclose(L91);
    noaveraging();
    return true;
  }
  openprogress("Averaging reflections from M95", averagingtotal());
  const bool domains = domaincount() > 1;
  for (int d = em9pass.TwinMin; d <= em9pass.TwinMax; ++d) {
    if (d == 0) continue;
    const int sets = em9pass.SetMaxTwin(d);
    // A domain number that does not occur has 0 sets, so this loop is skipped for it.
    for (int i = 1; i <= sets; ++i) {
      if (units.ListingLines > 40) newpg(0);
      if (domains || sets > 1) {
        em9listline("");
        if (domains && sets == 1)
          em9listline(em9formatted("('Averaging from ',i2,a,' domain fraction')", {d, nty(d)}));
        else if (domains)
          em9listline(em9formatted("('Averaging of ',i2,a,' domain fraction, scale #',i2)", {d, nty(d), i}));
        else
          em9listline(em9formatted("('Averaging date with scale #',i2)", {i}));
        em9listline("");
      }
      status = 0;
      em9average(d, i, 1, status);
      if (status != 0) {
        feflowchartremove();
        dropsummary();
        return false;
      }
    }
  }
  feflowchartremove();
  // Written once after the last set, since all calls of the loop share this file; readaveraged()
  // then rewinds and reads it.
  writereflend(L91);
  unitclose(L90, true);

  newpg(0);
  titulekvramecku("Summary of reflections after averaging");
  Averaged avg = readaveraged();
  // Dashes replace a figure whose denominator is not positive, so the observed part can be missing
  // while the overall one is shown. A numerator of 30 over 600 prints as 5.00.
  std::string rint;
  if (a.RintFlag == 0)
    rint = "-----/-----";
  else if (a.RintDenObs(1) <= 0.f)
    rint = a.RintDenAll(1) <= 0.f ? "-----/-----"
                                  : "-----/" + em9formatted("(f6.2)", {100.f * a.RintNumAll(1) / a.RintDenAll(1)});
  else
    rint = em9formatted("(f6.2,'/',f6.2)",
                        {100.f * a.RintNumObs(1) / a.RintDenObs(1), 100.f * a.RintNumAll(1) / a.RintDenAll(1)});
  zhusti(rint);
  std::string first = "Rint(obs/all) = " + std::string(usedpart(rint));
  const int j = static_cast<int>(first.size());
  first += " for " + pairtext(avg.nobs, meze.NoOfRef) + " reflections";
  std::vector<std::string> lines{first};
  // The indent puts this count pair under the one above: " for " is 5 characters long and
  // "averaged from " 14, hence the 9.
  lines.push_back(std::string(std::max(0, j - 9), ' ') + "averaged from " +
                  pairtext(em9pass.NObsWritten, m94info.NRef90) + " reflections");
  std::string red = em9formatted(
      "(f10.3)", {meze.NoOfRef > 0 ? float(m94info.NRef90) / float(meze.NoOfRef) : 0.f});
  zdrcnicisla(red, 1);
  lines.push_back("Redundancy = " + std::string(usedpart(red)));
  tolisting(lines);
  const std::vector<std::string> limits = indexlimits();
  tolisting(limits);
  lines.insert(lines.end(), limits.begin(), limits.end());
  em9listline("");
  const std::string resd = resdline(avg.sigobs, avg.iobs, avg.sigall, avg.iall);
  lines.push_back(resd);
  em9listline(resd);
  // A negative NCulled leaves the culling line out altogether; 0 is reported in words.
  if (a.NCulled >= 0) {
    std::string c;
    if (a.NCulled == 0) {
      c = "no reflection was culled";
    } else {
      c = em9formatted("(i15,' reflections were culled')", {a.NCulled});
      zhusti(c);
    }
    lines.push_back("Information from culling : " + c);
    em9listline(lines.back());
  }
  showinfo(lines, "Summary of reflections after averaging");

  if (modul.NDimI > 0) satellitetable();
  if (commen.ICommen != 0) {
    // The count made by readaveraged() is carried over the iom50 call, and ErrFlag is cleared
    // after it so that an error there does not discard the averaged file.
    const int kept = meze.NoOfRef;
    iom50(0, 0);
    meze.NoOfRef = kept;
    units.ErrFlag = 0;
  }
  // Comes after the iom50 call, so that the limits set in meze here are the ones that remain.
  limitsfrom(avg.s, avg.ri);
  if (summaryopen)
    em9summaryrave(Summary, a.RintFlag != 0 && a.RintDenAll(1) > 0.f ? a.RintNumAll(1) / a.RintDenAll(1) : 0.f,
                   avg.iall > 0. ? float(avg.sigall / avg.iall) : 0.f);
  unitclose(L91);
  return true;
}

// Gives the filtered file the name .l91, so accept() finds the result in the same place as after
// averaging. Both units are closed before the rename, and Rint goes into the summary as 0.
void Maker::noaveraging() {
  unitclose(L90);
  unitclose(L91);
  movefile(name + ".l90", name + ".l91", 0);
  meze.NoOfRef = m94info.NRef90;
  const Em9pass& p = em9pass;
  if (summaryopen) em9summaryrave(Summary, 0.f, p.SumIAll > 0. ? float(p.SumSigAll / p.SumIAll) : 0.f);
}

void Maker::accept() {
  const std::vector<std::string> choices{"Accept the new M91 and calculate coverage", "Accept the new M91",
                                         "Do not accept the new M91"};
  for (int i = 1; i <= 3; ++i) infow.TextInfo(i) = tofield(choices[i - 1], 75);
  infow.NInfo = 3;
  const int choice = feselectonepossibility(-1.f, -1.f, 0, 1);
  // Refusal removes only the new data; a .m91 from an earlier making has not been touched up to
  // this point.
  if (choice == 3) {
    deletefile(name + ".l91");
    dropsummary();
    return;
  }
  movefile(name + ".l91", name + ".m91", 0);
  // The presence of the target is checked because the rename returns no result that is tested
  // here.
  if (!existfile(name + ".m91")) {
    units.ErrFlag = 1;
    return;
  }
  // Set before iom50, so an error from there on no longer makes commonend delete the work files as
  // half-made.
  made = true;
  units.ExistM(4) = 1;
  iom50(1, 0);
  if (units.ErrFlag != 0) return;
  // Has to run before em9summaryend, which prints the coverage figures; with the second choice
  // that call writes a question mark instead.
  if (choice == 1) em9checkcompleteness(em9pass.ThMax, &em9pass.SatMax(1));
  if (summaryopen) {
    em9summaryend(Summary, choice == 1);
    unitclose(Summary);
    summaryopen = false;
  }
}

void Maker::commonend() {
  l90forget(true);
  closelisting();
  // The units are closed before any file is deleted or the fragment is used. This also covers a
  // fragment left open by an early return from accept().
  for (int u : {Summary, L90, L91, M95}) closeifopened(u);
  const std::string fragment = name + "_makem91.tmp";
  if (!made) {
    // Nothing half-made outlives a making that did not end in a new .m91.
    deletefile(name + ".l90");
    deletefile(name + ".l91");
    deletefile(fragment);
    return;
  }
  // The fragment is used only after a making without error; it was closed above and is complete by
  // then.
  if (units.ErrFlag == 0 && existfile(fragment)) updatesummary("makem91");
}

}  // namespace

void exportm91() {
  Maker maker;
  maker.run();
}

}  // namespace vorn
