/*
 * Reads a pattern in two steps and can then fit an output format to it. The header sets the start,
 * the step, the announced number of points and the way a data line splits into items; after that
 * every record goes to dataline until the file ends, a step fails or done_ is set. Points are
 * appended to the shared arrays of pwdp. A failure is reported where it occurs and sets a flag,
 * and the false return carries it up to run, which turns the flags into the result. pwdfitformat92
 * works on the points left in pwdp, so it belongs after a reading.
 */
#include "powder/pwdreadpattern.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "crystal/const.h"
#include "files/reflfiles/pwdp.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"
#include "platform/files/structurenames.h"
#include "toolkit/messages/fetxout.h"

namespace vorn {

// Both tables are indexed by format - 1 and must keep the order of Format.
const char* const PwdFormatLabel[PwdNFormats] = {"%MAC",  "%GSAS", "%Riet7", "%FullProf", "I%LL", "%Old D1A",
                                                  "%Saclay", "%PSI", "m%92",  "cp%i",      "%uxd", "Fr%ee format"};
const char* const PwdFormatExtension[PwdNFormats] = {".mac", ".gda", ".dat", ".dat", ".dat", ".dat",
                                                      ".dat", ".dat", ".m92", ".cpi", ".uxd", ".dat"};

namespace {

// Starts at 1 so that the values equal the format numbers passed in by the caller.
enum Format : int { Mac = 1, Gsas, Riet7, FullProf, Ill, OldD1A, Saclay, Psi, M92, Cpi, Uxd, Free };

// How the values of a data line make up the points.
enum class Items {
  OwnAngle,  // 2theta, count and perhaps an s.u. on each line (MAC, m92, free format)
  Counters,  // fields of 8 columns: counters (i2) and count (f6)
  Esd,       // fields of 16 columns: count and s.u.
  Pairs,     // free pairs; which member is the count depends on the format
  Counts     // one free count per item
};

// Records dropped unread before the header proper, again by format - 1: four for Riet7, two for
// PSI.
constexpr int SkippedLines[PwdNFormats] = {1, 1, 4, 0, 0, 0, 0, 2, 0, 1, 0, 0};

class Reader {
 public:
  Reader(int unit, int format) : unit_(unit), format_(format) {}
  PatternRead run();

 private:
  // The next record; false at the end of the file, or after a reported failure (failed_).
  bool next(std::string& line);
  // Returns false so that a caller can report and leave in one expression.
  bool fail() {
    fereaderror(unit_);
    failed_ = true;
    return false;
  }
  bool header();
  bool gsasheader(std::string line);
  bool uxdheader(std::string& first, bool& havefirst);
  // The first n numbers of a line into x; a reported failure when they are not there.
  bool numbers(const std::string& line, float* x, int n);
  bool dataline(const std::string& line);
  bool point(float deg, float count, float su);
  // Points from start to end by step, as a header announces them (0 when it cannot say).
  void announce(float end);
  bool cut();
  // The angle is computed from the number of points already stored, not by adding steps, so
  // rounding does not build up: with start 10 and step 0.02 the third point finds NPnts = 2 and
  // gets 10.04.
  bool item(float count, float su) { return point(start_ + static_cast<float>(pwdp.NPnts) * step_, count, su); }

  int unit_, format_;
  float start_ = 0.f, step_ = 0.f;
  // uxdheader leaves this default as it is, so the data of a uxd file are read as free counts.
  Items items_ = Items::Counts;
  bool failed_ = false, abandoned_ = false, done_ = false;
  int expected_ = 0, block_ = 1, inblock_ = 0;  // PSI
  int announced_ = 0, lines_ = 0;
};

// False alone does not tell the end of the file from a failure; failed_ does. The count of lines
// serves the message in cut.
bool Reader::next(std::string& line) {
  const int rc = unitreadrecord(unit_, line);
  if (rc == UnitOk) {
    ++lines_;
    return true;
  }
  if (rc != UnitEnd) fail();
  return false;
}

bool Reader::numbers(const std::string& line, float* x, int n) {
  int k = 0, ich = 0;
  sttoreal(line, k, x, n, false, ich);
  return ich == 0 || fail();
}

// Start 10, end 20 and step 0.02 give n = 500 and so 501 points, both ends included. A zero step
// makes n infinite or NaN; the count then stays 0, which turns off the check for a cut file.
void Reader::announce(float end) {
  const double n = (static_cast<double>(end) - start_) / step_;
  announced_ = std::isfinite(n) && n >= 0. && n < MaxPwdPoints ? static_cast<int>(std::lround(n)) + 1 : 0;
}

// A file that ends before the points its header announces was cut.
bool Reader::cut() {
  std::string name, form, shown;
  unitinquire(unit_, name, form);
  fecutname(name, shown, 40, 1);
  fechybne(-1.f, -1.f, "the file \"" + shown + "\" ends at line " + std::to_string(lines_),
           "after " + std::to_string(pwdp.NPnts) + " of the " + std::to_string(announced_) +
               " points its header announces",
           0, 2);
  unitclose(unit_);
  failed_ = true;
  return false;
}

// Beyond 1e18 no count, angle or counter is meant, and .m92 could not write it back.
bool inrange(const float* x, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(x[i]) || std::fabs(x[i]) >= 1e18f) return false;
  return true;
}

bool Reader::point(float deg, float count, float su) {
  const float v[3] = {deg, count, su};
  if (!inrange(v, 3)) return fail();
  if (pwdp.NPnts >= MaxPwdPoints) {
    fechybne(-1.f, -1.f, "the number of points exceeds the limit", "", 0, 2);
    unitclose(unit_);
    failed_ = true;
    return false;
  }
  const int i = ++pwdp.NPnts;
  pwdp.DegPwd(i) = deg;
  pwdp.YoPwd(i) = count;
  pwdp.YsPwd(i) = su;
  // The progress window is refreshed at every 50th point only.
  if (i % 50 == 0) {
    std::string shown;
    recwrite("(i6)", {i}, shown);
    fetxoutcont(shown + " lines already read");
  }
  return true;
}

// The line is expected as the word bank, three integers, the word const, two to four numbers and
// perhaps a type word.
bool Reader::gsasheader(std::string line) {
  mala(line);
  int k = 0;
  std::string word;
  kus(line, k, word);
  if (word != "bank") return fail();
  int ibank[3];
  int ich = 0;
  sttoint(line, k, ibank, 3, false, ich);
  if (ich != 0) return fail();
  kus(line, k, word);
  if (word != "const") return fail();
  float x[4];
  int n = 4;
  // A failed attempt may have moved k, so each one starts again from k0. Four numbers are tried
  // first, then three, then two; after a success k stands behind the numbers, where the type word
  // is read.
  const int k0 = k;
  for (; n >= 2; --n) {
    k = k0;
    sttoreal(line, k, x, n, false, ich);
    if (ich == 0) break;
  }
  if (n < 2) return fail();
  // The header gives hundredths of a degree: 1000 and 2 mean a start of 10 and a step of 0.02.
  start_ = 0.01f * x[0];
  step_ = 0.01f * x[1];
  // The second integer is the number of points; a value outside 1..MaxPwdPoints counts as unknown.
  announced_ = ibank[1] > 0 && ibank[1] <= MaxPwdPoints ? ibank[1] : 0;
  kus(line, k, word);
  if (word == "esd") items_ = Items::Esd;
  else if (word.empty() && n == 2) items_ = Items::Pairs;
  else items_ = Items::Counters;
  return true;
}

// The header ends at the first line that starts with neither a semicolon nor an underscore. That
// line already belongs to the data, so it is handed back through first for run to process; an
// empty line ends the header too.
bool Reader::uxdheader(std::string& first, bool& havefirst) {
  bool havestep = false, havestart = false;
  std::string line;
  while (next(line)) {
    if (line.empty() || (line[0] != ';' && line[0] != '_')) {
      first = line;
      havefirst = true;
      break;
    }
    velka(line);
    const bool isstep = line.find("_STEPSIZE") != std::string::npos;
    if (!isstep && line.find("_2THETA") == std::string::npos) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string value = line.substr(eq + 1, 15);
    int k = 0, ich = 0;
    float x = 0.f;
    sttoreal(value, k, &x, 1, false, ich);
    // An unreadable value is passed over like a missing one, and is reported below unless another
    // line supplies it.
    if (ich != 0) continue;
    if (isstep) {
      step_ = x;
      havestep = true;
    } else {
      start_ = x;
      havestart = true;
    }
  }
  // The loop also ends when reading fails; that was reported already, so no message about a
  // missing step may follow.
  if (failed_) return false;
  const char* text = nullptr;
  if (!havestep) text = havestart ? "scan step wasn't found." : "neither scan step nor starting 2th were found.";
  else if (!havestart) text = "starting 2th wasn't found.";
  if (text != nullptr) {
    fechybne(-1.f, -1.f, text, "", 0, 2);
    unitclose(unit_);
    // Kept apart from failed_ so that run can tell the caller about an incomplete header rather
    // than a reading error.
    abandoned_ = true;
    return false;
  }
  return true;
}

bool Reader::header() {
  std::string line;
  float x[3] = {0.f, 0.f, 0.f};
  // Within a header the end of the file is an error too. The test of failed_ keeps a failure that
  // next has reported from being reported twice.
  auto needline = [&]() { return next(line) || (!failed_ && fail()); };
  for (int i = 0; i < SkippedLines[format_ - 1]; ++i)
    if (!needline()) return false;
  switch (format_) {
    case Gsas: return needline() && gsasheader(line);
    case FullProf:
    case Riet7:
    case OldD1A:
    case Saclay:
      if (!needline() || !numbers(line, x, 3)) return false;
      start_ = x[0];
      step_ = x[1];
      announce(x[2]);
      items_ = format_ == OldD1A || format_ == Saclay ? Items::Pairs : Items::Counts;
      return true;
    // The step is the third number of the second record and the start is the first number of the
    // third; the first and fourth records are read and ignored.
    case Ill:
      items_ = Items::Counters;
      if (!needline() || !needline() || !numbers(line, x, 3)) return false;
      step_ = x[2];
      if (!needline() || !numbers(line, x, 1)) return false;
      start_ = x[0];
      return needline();
    case Psi: {
      if (!needline()) return false;
      int k = 0, ich = 0;
      sttoreal(line, k, x, 3, false, ich);
      // The end of the scan may be missing; the line is then read again for two numbers and 360
      // stands in for the end.
      if (ich != 0) {
        if (!numbers(line, x, 2)) return false;
        x[2] = 360.f;
      }
      start_ = x[0];
      step_ = x[1];
      if (step_ == 0.f) return fail();
      announce(x[2]);
      // Other formats merely lose a check when the count is unknown. Here it is needed to find
      // where the counts stop and their s.u. begin, so reading cannot go on.
      if (announced_ == 0) return fail();
      expected_ = announced_;
      return true;
    }
    case Cpi:
      if (!needline() || !numbers(line, x, 1)) return false;
      start_ = x[0];
      // Line 2 holds the end of the scan; a line without it only leaves the count unknown.
      if (!needline()) return false;
      {
        int k = 0, ich = 0;
        sttoreal(line, k, x + 2, 1, false, ich);
        // With a negative end the test below fails for any start from 0 up, and no count is
        // announced.
        if (ich != 0) x[2] = -1.f;
      }
      if (!needline() || !numbers(line, x, 1)) return false;
      step_ = x[0];
      if (x[2] >= start_) announce(x[2]);
      for (;;) {
        if (!needline()) return false;
        if (eqigcase(usedpart(line), "scandata")) return true;
      }
    default:
      items_ = Items::OwnAngle;
      return true;
  }
}

bool Reader::dataline(const std::string& line) {
  const int len = idel(line);
  // Blank lines and lines starting with # are skipped in every format.
  if (len == 0 || line[0] == '#') return true;
  float x[3] = {0.f, 0.f, 0.f};
  int k = 0, ich = 0;
  switch (items_) {
    case Items::OwnAngle:
      if (format_ == M92) {
        if (!numbers(line, x, 1)) return false;
        // A first number above 900 closes the data. It is read alone beforehand, so the closing
        // line need not hold three numbers.
        if (x[0] > 900.f) {
          done_ = true;
          return true;
        }
        if (!numbers(line, x, 3)) return false;
      } else {
        sttoreal(line, k, x, 2, false, ich);
        if (ich != 0) return fail();
        // The third number is optional; without it the s.u. stays 0.
        if (k < len) {
          sttoreal(line, k, x + 2, 1, false, ich);
          if (ich != 0) return fail();
        }
      }
      return point(x[0], x[1], x[2]);
    case Items::Counters:
    case Items::Esd: {
      if (format_ == Ill) {
        std::string word;
        kus(line, k, word);
        // In an ILL file a line whose first word starts with a minus sign is skipped, and reading
        // continues after it.
        if (!word.empty() && word[0] == '-') return true;
      }
      const int width = items_ == Items::Esd ? 16 : 8;
      for (int pos = 0; pos < len; pos += width) {
        // Fields go by columns, not by blanks, and tofield brings a short last one to the full
        // width.
        const std::string field = tofield(std::string_view(line).substr(static_cast<std::size_t>(pos)), width);
        float count = 0.f, su = 0.f;
        if (items_ == Items::Esd) {
          if (recread("(2f8.0)", field, {count, su}) != RecOk) return fail();
        } else {
          int counters = 0;
          if (recread("(i2,f6.0)", field, {counters, count}) != RecOk) return fail();
          // Zero counters are taken as one, which also avoids a division by zero. Two counters
          // with a count of 5000 give an s.u. of sqrt(5000 / 2) = 50.
          if (counters == 0) counters = 1;
          su = count > 0.f ? std::sqrt(count / static_cast<float>(counters)) : 0.f;
        }
        if (!item(count, su)) return false;
      }
      return true;
    }
    case Items::Pairs:
      while (k < len) {
        sttoreal(line, k, x, 2, false, ich);
        // Both members are checked here because point sees only the values passed on, and one
        // member may be dropped or used just for the s.u.
        if (ich != 0 || !inrange(x, 2)) return fail();
        float count = x[1], su = 0.f;
        // Saclay puts the count first and a divisor second: 400 and 4 give an s.u. of sqrt(400 /
        // 4) = 10. In the other paired formats the second member is the count and the first is
        // ignored.
        if (format_ == Saclay) {
          count = x[0];
          su = x[1] > 0.f && x[0] > 0.f ? std::sqrt(x[0] / x[1]) : 0.f;
        }
        if (!item(count, su)) return false;
      }
      return true;
    case Items::Counts:
      while (k < len) {
        sttoreal(line, k, x, 1, false, ich);
        if (ich != 0) return fail();
        if (format_ != Psi) {
          if (!item(x[0], 0.f)) return false;
          continue;
        }
        // PSI: a block of counts, then a block of their s.u.
        ++inblock_;
        if (block_ == 1) {
          if (!item(x[0], 0.f)) return false;
        } else {
          // The second block fills in points that exist already, so NPnts does not grow. With
          // expected_ = 3, items 1 to 3 are counts and items 4 to 6 the s.u. of points 1 to 3.
          pwdp.YsPwd(inblock_) = x[0];
        }
        if (inblock_ == expected_) {
          if (block_ == 2) {
            done_ = true;
            return true;
          }
          // The change of block may fall in the middle of a line; the loop simply goes on with the
          // next number.
          block_ = 2;
          inblock_ = 0;
        }
      }
      return true;
  }
  return true;
}

PatternRead Reader::run() {
  pwdp.NPnts = 0;
  fetxout(-1.f, -1.f, "     0 lines already read");
  std::string line;
  bool ok = true, havefirst = false;
  if (format_ == Uxd) ok = uxdheader(line, havefirst);
  else ok = header();
  // The first uxd data line was consumed while looking for the end of the header and must be
  // processed before the next record is read.
  if (ok && havefirst) ok = dataline(line);
  while (ok && !done_ && next(line)) ok = dataline(line);
  // When the file ends inside the s.u. block, only the points that have one are counted, and the
  // check below then reports the cut. If the block is absent altogether, inblock_ is 0 and the
  // counts stand with zero s.u.
  if (!failed_ && !abandoned_ && format_ == Psi && block_ == 2 && inblock_ > 0) pwdp.NPnts = inblock_;
  // A file with no points at all passes as Done, so the caller has to look at NPnts.
  if (!failed_ && !abandoned_ && pwdp.NPnts > 0 && pwdp.NPnts < announced_) cut();
  std::string shown;
  recwrite("(i6)", {pwdp.NPnts}, shown);
  fetxoutcont(shown + " lines already read");
  fetxoutend();
  if (abandoned_) return PatternRead::Abandoned;
  return failed_ ? PatternRead::Failed : PatternRead::Done;
}

// x * 10^d is a whole number up to the rounding of a float read from text. A fixed margin of
// 0.05 would take 5.02 for 5 and write it with no decimals.
bool near(float x, int d) {
  const double v = static_cast<double>(x) * std::pow(10.0, d);
  // The margin has a part that grows with the value, since a float carries only about seven
  // significant digits.
  return std::fabs(v - std::nearbyint(v)) <= 1e-4 + 2e-7 * std::fabs(v);
}

// The decimals that write x without loss, from d on while d + p <= 5.
int decimals(float x, int d, int p) {
  while (d + p <= 5 && !near(x, d)) ++d;
  return d;
}

}  // namespace

PatternRead pwdreadpattern(int unit, int format) {
  // A bad format number is turned down before pwdp is touched.
  if (format < 1 || format > PwdNFormats) return PatternRead::NotOpened;
  Reader r(unit, format);
  return r.run();
}

// Angles get their own width and decimals; counts and s.u. share one pair. The decimals found so
// far are the starting point for the next value, so they only grow. The search stops at d + p = 6:
// with p = 2 a value gets at most 4 decimals, even if it is not exact then.
void pwdfitformat92() {
  int d1 = 0, p1 = 0, d2 = 0, p2 = 0;
  for (int i = 1; i <= pwdp.NPnts; ++i) {
    const float deg = pwdp.DegPwd(i);
    const int p = exponent10(deg);
    d1 = std::max(d1, decimals(deg, d1, p));
    p1 = std::max(p1, p);
    const float count = pwdp.YoPwd(i);
    // A point without a positive count has no influence on the second field, and its s.u. is not
    // looked at either.
    if (count <= 0.f) continue;
    int pc = std::max(exponent10(count), p2);
    d2 = std::max(d2, decimals(count, d2, pc));
    p2 = std::max(p2, pc);
    const float su = pwdp.YsPwd(i);
    if (su > 0.f) {
      pc = std::max(exponent10(su), p2);
      d2 = std::max(d2, decimals(su, d2, pc));
      p2 = std::max(p2, pc);
    }
  }
  // The decimals are written with i1 below, which has room for one digit.
  d1 = std::min(d1, 9);
  d2 = std::min(d2, 9);
  std::string f;
  // The 3 leaves room for the sign, the point and the leading digit. With p1 = 2, d1 = 2, p2 = 4
  // and d2 = 0 the result is (f 7.2,2f 7.0).
  recwrite("('(f',i2,'.',i1,',2f',i2,'.',i1,')')", {p1 + d1 + 3, d1, p2 + d2 + 3, d2}, f);
  formc.FormatM92 = f;
}

}  // namespace vorn
