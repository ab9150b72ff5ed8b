// Section 8 of the full CIF: the powder options, R factors, weights, shifts, density extremes
// and extinction that the refinement and the Fourier synthesis left in the summary.
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "crystal/model/keys.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "exchange/cifwriter.h"
#include "exchange/makefinalcif.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "files/records/updatesummary.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/numbertext.h"
#include "crystal/model/symm.h"
#include "platform/files/unitnumbers.h"

namespace vorn::cifout {

namespace {

// A quoted text: inline when it is shorter than 48 characters, else on the next line.
void quotedtext(int i, int j, const std::string& text) {
  // The limit counts the two apostrophes, so a text of 45 characters still goes inline and one of
  // 46 moves to the next line.
  const std::string quoted = "'" + text + "'";
  if (quoted.size() < 48) inlinetext(i, j, quoted);
  else nextlinetext(i, j, quoted);
}

// Describes the background as the number of terms and the function type, "?" when neither a
// refined term nor a manual background is found. The caller tests for that "?" to choose between
// an unknown item and a quoted text, so it must come back unchanged.
std::string backgroundtext() {
  std::string text = "?";
  int n = 0;
  // The search runs down from the highest term and stops at the first one whose key is not 0, so n
  // is the position of the last refined term, not a count of refined ones. With terms 1, 2 and 5
  // refined out of 10, n is 5.
  for (int k = pwdc.BckgNum; k >= 1 && n == 0; --k)
    if (keys.Key(pwdparameterkey(pwdc.IBackgPwd, k, 1)) != 0) n = k;
  if (n > 0) {
    static const char* names[] = {"Legendre polynoms", "Chebyshev polynoms", "cos-ortho functions", "cos-GSAS functions"};
    // A type outside 1 to 4 has no name in the table, so the text stays "?" even when terms are
    // refined.
    if (pwdc.BckgType >= 1 && pwdc.BckgType <= 4) text = std::to_string(n) + " " + names[pwdc.BckgType - 1];
  }
  if (pwdc.NManBckg > 0) text = text == "?" ? "Manual background" : "Manual background combined with " + text;
  return text;
}

// A number word shortened to its free form.
std::string shortened(std::string w) {
  // The unknown mark goes back before the number is shortened, because the caller compares the
  // result with "?".
  if (w == "?") return w;
  zdrcnicisla(w, 1);
  return std::string(usedpart(w));
}

// The 2theta of the first (or last) profile point in no excluded region.
std::string rangelimit(bool last) {
  const int n = pwdp.NPnts;
  for (int s = 1; s <= n; ++s) {
    // With last set the points are tried from the end: of 100 points, s = 1 tries point 100 and s
    // = 2 point 99.
    const int i = last ? n + 1 - s : s;
    const float t = pwdp.DegPwd(i);
    bool excluded = false;
    // Both limits belong to the region, so a point lying exactly on one of them counts as
    // excluded.
    for (int e = 1; e <= pwdc.NSkip; ++e)
      if (pwdc.SkipLow(e) <= t && t <= pwdc.SkipHigh(e)) excluded = true;
    if (!excluded) return shortreal(t, 8, 3);
  }
  // Reached when the profile has no points or the excluded regions cover them all.
  return "?";
}

// "'from 12.500 to 14.000'" with the words containing a point shortened; the upper limit
// carries the closing apostrophe and keeps its zeros.
std::string regionrow(float low, float high) {
  const std::string text = " 'from " + fixed(low, 10, 3) + " to " + fixed(high, 10, 3) + "'";
  std::string row, w;
  int k = 0;
  for (int n = 1;; ++n) {
    // kus steps k through the text word by word, and an empty word marks its end. Words 1 and 3
    // are 'from and to, so the test for a point picks out the two limits, words 2 and 4.
    kus(text, k, w);
    const std::string v(usedpart(w));
    if (v.empty()) break;
    std::string out = v;
    if (n <= 4 && v.find('.') != std::string::npos) {
      out = tofield(v, 15);
      zdrcnicisla(out, 1);
      out = std::string(usedpart(out));
    }
    row += " " + out;
  }
  return row;
}

// Writes the weighting scheme (item 36) and then its details (item 35), whose form depends on the
// scheme. For "sigma" in a single-crystal run it is the expression on the same summary line; for
// "calc" it is the text field that follows the line. An unknown scheme, and a powder scheme other
// than "calc", get "?", while another single-crystal scheme gets no details item.
void weight(CifRun& r, bool powder) {
  std::string line(80, ' '), key, w1;
  int k = 0;
  linefromsummary("weight:", line, k, key, r.summary ? 1 : 0, 1);
  // When the key is missing, w1 stays empty and becomes "?" below.
  if (usedpart(key) != "?") {
    kus(line, k, w1, 15);
    w1 = std::string(usedpart(w1));
  }
  if (w1.empty()) w1 = "?";
  shortvalue(36, 15, w1);
  if (w1 == "sigma" && !powder) {
    // The expression is the rest of the line as one word.
    std::string expr;
    kus(line, k, expr, 80);
    expr = std::string(usedpart(expr));
    if (expr.empty()) expr = "?";
    // 47 characters is the same inline limit as in quotedtext, but the expression is written as it
    // was read, with no apostrophes added.
    if (expr.size() <= 47) inlinetext(35, 15, expr);
    else nextlinetext(35, 15, expr);
  } else if (w1 == "calc") {
    // The text field as the refinement wrote it, up to its closing ";"; a field whose opening
    // ";" stands alone or is missing still comes out as one text field.
    put(name(35, 15));
    std::string next;
    // This reads on from the place where the look-up of the weight line left SummaryUnit, so no
    // other summary look-up may come in between. The first record cannot end the loop: a lone ";"
    // there opens the field, and the next lone ";" closes it.
    for (bool first = true; unitreadrecord(SummaryUnit, next) == UnitOk; first = false) {
      const std::string t(usedpart(next));
      if (first && (t.empty() || t[0] != ';')) put(";");
      put(t);
      if (t == ";" && !first) break;
    }
  } else if (w1 == "?" || powder) {
    inlinetext(35, 15, "?");
  }
}

// Writes the method (item 11) and the coefficient (item 9). Type 1 reports parameter 7, type 2
// parameter 1 and the mixed type both, in the order 1, 7; the distribution is named for type 1
// alone. Without a Becker-Coppens correction the coefficient is "?".
void extinction(const CifRun& r) {
  const int kind = r.extinction[0], type = r.extinction[1], distr = r.extinction[2];
  if (kind == 0) {
    inlinetext(11, 15, "'none'");
  } else if (kind == 1) {
    std::string text = type == 1 ? " 'B-C type 1" : type == 2 ? " 'B-C type 2" : " 'B-C mixed type";
    if (type == 1) text += distr == 1 ? " Gaussian isotropic" : " Lorentzian isotropic";
    nextlinetext(11, 15, text + " (Becker & Coppens, 1974)'");
  } else {
    nextlinetext(11, 15, "?");
  }
  auto coefficient = [](int p) {
    std::string s;
    // Value and s.u. are both given in units of 1e-4, so 0.00123 with s.u. 0.00004 is passed on as
    // 12.3 and 0.4.
    roundesd(s, scal.ExtPar(p, 1) * 1e4f, scals.sExtPar(p, 1) * 1e4f, 6, 0, 0);
    return std::string(usedpart(s));
  };
  std::string coef = "?";
  if (kind == 1) coef = type == 1 ? coefficient(7) : type == 2 ? coefficient(1) : coefficient(1) + " " + coefficient(7);
  inlinetext(9, 15, coef);
}

// The fraction and s.u. of every twin domain: the refinement's from the summary, else the
// model's without s.u.
std::vector<std::pair<float, float>> twinfractions(const CifRun& r) {
  // The summary holds a flat list of fraction and s.u. pairs, so domain d starts at word 2(d - 1):
  // for two domains, words 0 and 1, then 2 and 3. The list is used only when it has exactly 2n
  // words. A shorter one, cut at a "?" for example, sends every domain to the model's fractions,
  // so the two sources are not mixed.
  const int n = twin.NTwin;
  const std::vector<std::string> w = summarywords(r, "twinfractions:", 2 * n);
  std::vector<std::pair<float, float>> f;
  for (int d = 1; d <= n; ++d) {
    const std::size_t k = static_cast<std::size_t>(2 * (d - 1));
    if (w.size() == static_cast<std::size_t>(2 * n))
      f.emplace_back(std::strtof(w[k].c_str(), nullptr), std::strtof(w[k + 1].c_str(), nullptr));
    else
      f.emplace_back(scal.TwVol(d), 0.f);
  }
  return f;
}

// An s.u. of 0 means that none is known, and the value is then written without parentheses.
std::string valuesu(const std::pair<float, float>& f) {
  return f.second > 0.f ? withsu(f.first, f.second, 6) : shortreal(f.first, 10, 6);
}

// Domain d's matrix by rows, as the indices of domain d are made from those of domain 1.
std::string twinlaw(int d) {
  std::string t;
  for (int row = 1; row <= 3; ++row) {
    if (row > 1) t += " /";
    // The first index of RTw runs along the printed row: the second number of the first row is
    // RTw(2, 1, d).
    for (int i = 1; i <= 3; ++i) t += " " + shortreal(twin.RTw(i, row, d), 10, 4);
  }
  return t;
}

// True for exactly two domains when the second one's matrix is minus the unit matrix, each element
// within 1e-4.
bool inversiontwin() {
  if (twin.NTwin != 2) return false;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      if (std::fabs(twin.RTw(i, j, 2) - (i == j ? -1.f : 0.f)) > 1.0e-4f) return false;
  return true;
}

// The twin laws and refined fractions as the text of the special details.
void twindetails(const std::vector<std::pair<float, float>>& f) {
  put(name(41, 15));
  put(";");
  put("Refined as a twin of " + std::to_string(twin.NTwin) + " domains; the indices of domain k are");
  put("the matrix of its twin law (given by rows) times those of domain 1.");
  for (int d = 2; d <= twin.NTwin; ++d) put("Twin law of domain " + std::to_string(d) + ":" + twinlaw(d));
  std::string fr = "Twin fractions:";
  for (std::size_t d = 0; d < f.size(); ++d) {
    const std::string item = " " + valuesu(f[d]) + (d + 1 < f.size() ? "," : "");
    // Lines are kept to 78 characters. The comma is part of the item before it, so a break falls
    // between two fractions and the next line starts with the blank of its item.
    if (fr.size() + item.size() > 78) {
      put(fr);
      fr.clear();
    }
    fr += item;
  }
  put(fr);
  put(";");
}

}  // namespace

// Writes the items of section 8 in their output order, with the powder and single-crystal forms
// interleaved by the powder flag. Each summary value passes through word, so a missing key or a
// list cut at a "?" comes out as "?" and does not stop the section.
void refinementdata(CifRun& r) {
  const bool powder = baskeys.PowderData != 0;
  writecifheader("# 8. REFINEMENT DATA");
  std::string params = "?";
  if (powder) {
    questionfield(146, 20);
    const int shape = pwdc.ProfFun;
    inlinetext(145, 20, shape == 1 ? "'Gaussian'" : shape == 2 ? "'Lorentzian'" : shape == 3 ? "'Pseudo-Voigt'" : "?");
    const std::string bckg = backgroundtext();
    if (bckg == "?") questionitem(139, 20);
    else quotedtext(139, 20, bckg);
    inlinetext(141, 20, pwdc.PrefOr == 1 ? "'March & Dollase'" : pwdc.PrefOr == 2 ? "'Sasa & Uda'" : "none");
    const std::vector<std::string> rp = summarywords(r, "rfactorsp:", 6);
    for (int n = 0; n < 3; ++n) shortvalue(142 + n, 20, word(rp, static_cast<std::size_t>(n)));
    // The parameter count is taken here for powder data and from the last word of "rfactors1:"
    // otherwise; both are written by the same line further down.
    params = word(rp, 5);
    put("");
  }
  const bool twinned = !powder && twin.NTwin > 1;
  const std::vector<std::pair<float, float>> fractions = twinned ? twinfractions(r) : std::vector<std::pair<float, float>>{};
  if (twinned) twindetails(fractions);
  else questionfield(41, 15);
  put("");
  if (!powder) {
    const std::vector<std::string> n91 = summarywords(r, "number91:", 2);
    shortvalue(12, 17, word(n91, 0));
    shortvalue(10, 17, word(n91, 1));
    std::string sig = shortened(word(summarywords(r, "siglevr:", 1), 0));
    // The doubled backslash puts \s, the CIF code for a Greek sigma, into the text: a level of 3
    // gives 'I>3\s(I)'. An unknown level stays a bare "?".
    if (sig != "?") sig = "'I>" + sig + "\\s(I)'";
    shortvalue(15, 17, sig);
    put("");
    shortvalue(34, 15, word(summarywords(r, "coef:", 1), 0));
  }
  const std::vector<std::string> rf = summarywords(r, "rfactors1:", 7);
  // Words 0 to 3 of "rfactors1:" go to these items in this order. Word 4 is not written; words 5
  // and 6 are the reflection and parameter counts, used for single-crystal data.
  const int ritems[4] = {23, 38, 22, 40};
  for (int n = 0; n < 4; ++n) shortvalue(ritems[n], 15, word(rf, static_cast<std::size_t>(n)));
  if (!powder) {
    const std::string reflections = word(rf, 5);
    params = word(rf, 6);
    const std::vector<std::string> gof = summarywords(r, "gof:", 2);
    shortvalue(15, 15, word(gof, 0));
    shortvalue(13, 15, word(gof, 1));
    questionitem(28, 15);
    questionitem(27, 15);
    shortvalue(20, 15, reflections);
  }
  shortvalue(19, 15, params);
  questionitem(21, 15);
  questionitem(18, 15);
  weight(r, powder);
  questionitem(16, 15);
  const std::vector<std::string> sh = summarywords(r, "shifts:", 2);
  shortvalue(32, 15, word(sh, 0));
  shortvalue(33, 15, word(sh, 1));
  if (!powder) {
    const std::vector<std::string> rho = summarywords(r, "rhomax/min:", 2);
    shortvalue(1, 15, word(rho, 0));
    shortvalue(2, 15, word(rho, 1));
  }
  extinction(r);
  if (!powder && symm.ICentro == 2) {
    if (inversiontwin()) {
      nextlinetext(4, 15, "'refined as an inversion twin, the Flack parameter the fraction of the inverted domain'");
      // Index 1 is domain 2, the inverted one. It exists because inversiontwin demands two domains
      // and powder data are ruled out above, so twinfractions has filled the list.
      shortvalue(5, 15, valuesu(fractions[1]));
      questionitem(6, 15);
    } else {
      for (int i : {4, 5, 6}) questionitem(i, 15);
    }
  }
  if (!powder) return;
  put("");
  inlinetext(115, 20, rangelimit(false));
  inlinetext(116, 20, rangelimit(true));
  // step holds "?" until the experimental section sets it, so that section has to run first on the
  // same CifRun.
  inlinetext(117, 20, r.step);
  questionitem(138, 20);
  put("");
  questionitem(1, 20);
  put("");
  // The loop header is written only when rows follow, because a CIF loop must not be empty.
  if (pwdc.NSkip > 0) {
    loopheader({{128, 20}});
    for (int e = 1; e <= pwdc.NSkip; ++e) put(regionrow(pwdc.SkipLow(e), pwdc.SkipHigh(e)));
  }
  questionitem(126, 20);
}

}  // namespace vorn::cifout
