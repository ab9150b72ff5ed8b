// Import of powder patterns: the twelve layouts of one simulated pattern, the header rules, the
// fitted record format, damaged and empty files, the closing questions and the structure files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/const.h"
#include "files/m40/iom40.h"
#include "files/m50_scratch.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdm92.h"
#include "files/reflfiles/pwdp.h"
#include "files/m50/setbasic.h"
#include "platform/blocks/baskeys.h"
#include "platform/kit/clock.h"
#include "platform/messages/console.h"
#include "platform/files/existfile.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "powder/pwdimport.h"
#include "powder/pwdreadpattern.h"

using namespace vorn;
using m50test::readbytes;
using m50test::writebytes;

namespace {

std::string data(const std::string& name) { return std::string(VORN_TEST_DATA) + "/powder/" + name; }

struct Point {
  float deg, count;
  std::vector<float> su;  // per format, then the GSAS ESD layout
};

std::vector<Point> reference() {
  std::ifstream f(data("pattern.ref"));
  std::vector<Point> out;
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream in(line);
    Point p;
    in >> p.deg >> p.count;
    float s = 0.f;
    while (in >> s) p.su.push_back(s);
    out.push_back(p);
  }
  return out;
}

class PwdImport : public m50test::M50Test {
 protected:
  void SetUp() override {
    M50Test::SetUp();
    resetpwdp();
    usefixture("example.m50");
    ASSERT_EQ(read(), "");
    baskeys.PowderData = 1;
    // As the global reset leaves a structure that has basic data only.
    setbasicm40(1);
    setbasicm41();
  }
  // A fixture copied into the scratch directory under its own name.
  std::string copy(const std::string& name) {
    std::filesystem::copy_file(data(name), name);
    return name;
  }
  // Reads the pattern text in format on its own, as the import does.
  PatternRead readonly(const std::string& text, int format) {
    writebytes("in.txt", text);
    const int unit = nextlogicnumber();
    openfile(unit, "in.txt", "formatted", "old");
    const PatternRead r = pwdreadpattern(unit, format);
    closeifopened(unit);
    return r;
  }
};

TEST_F(PwdImport, TwelveLayoutsGiveTheSamePoints) {
  const std::vector<Point> ref = reference();
  ASSERT_EQ(ref.size(), 100u);
  struct Case {
    const char* file;
    int format;
    int sucolumn;
  };
  const std::vector<Case> cases = {
      {"pattern.mac", 1, 0},          {"pattern.gda", 2, 1},         {"pattern_riet7.dat", 3, 2},
      {"pattern_fullprof.dat", 4, 3}, {"pattern_ill.dat", 5, 4},     {"pattern_d1a.dat", 6, 5},
      {"pattern_saclay.dat", 7, 6},   {"pattern_psi.dat", 8, 7},     {"pattern_source.m92", 9, 8},
      {"pattern.cpi", 10, 9},         {"pattern.uxd", 11, 10},       {"pattern_free.dat", 12, 11},
      {"pattern_esd.gda", 2, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    resetpwdp();
    std::filesystem::remove("s.m92");
    pwdimportfile(copy(c.file), c.format);
    EXPECT_EQ(units.ErrFlag, 0) << messages();
    ASSERT_EQ(pwdp.NPnts, 100);
    for (int i = 1; i <= 100; ++i) {
      const Point& p = ref[static_cast<std::size_t>(i - 1)];
      ASSERT_NEAR(pwdp.DegPwd(i), p.deg, 1e-4f) << i;
      ASSERT_EQ(pwdp.YoPwd(i), p.count) << i;
      ASSERT_NEAR(pwdp.YsPwd(i), p.su[static_cast<std::size_t>(c.sucolumn)], 1e-4f) << i;
    }
    // The file written reads back and is written again byte for byte.
    const std::string written = readbytes("s.m92");
    resetpwdp();
    pwdm92nacti();
    EXPECT_EQ(units.ErrFlag, 0);
    EXPECT_EQ(pwdp.NPnts, 100);
    pwdm92zapis();
    EXPECT_EQ(readbytes("s.m92"), written);
    std::filesystem::remove(c.file);
  }
  EXPECT_EQ(baskeys.PowderData, 1);
}

TEST_F(PwdImport, HeaderRules) {
  // GSAS: 4 numbers and STD give counter items of 8 columns; ESD 16 columns with the s.u. kept;
  // only two numbers give free pairs whose second member is the count.
  ASSERT_EQ(readonly("title\nBANK 1 2 1 CONST 500.0 2.0 0 0 STD\n 2   100   400\n", 2), PatternRead::Done);
  ASSERT_EQ(pwdp.NPnts, 2);
  EXPECT_FLOAT_EQ(pwdp.DegPwd(1), 5.f);
  EXPECT_FLOAT_EQ(pwdp.DegPwd(2), 5.02f);
  EXPECT_FLOAT_EQ(pwdp.YsPwd(1), std::sqrt(50.f));
  EXPECT_FLOAT_EQ(pwdp.YsPwd(2), 20.f);  // a blank counter field counts as one
  ASSERT_EQ(readonly("title\nBANK 1 2 1 CONST 500.0 2.0 0 0 ESD\n     100    11.5     400    21.0\n", 2),
            PatternRead::Done);
  ASSERT_EQ(pwdp.NPnts, 2);
  EXPECT_FLOAT_EQ(pwdp.YoPwd(2), 400.f);
  EXPECT_FLOAT_EQ(pwdp.YsPwd(1), 11.5f);
  ASSERT_EQ(readonly("title\nbank 1 3 1 const 500.0 2.0\n1 100 1 400 1 90\n", 2), PatternRead::Done);
  ASSERT_EQ(pwdp.NPnts, 3);
  EXPECT_FLOAT_EQ(pwdp.YoPwd(3), 90.f);
  EXPECT_FLOAT_EQ(pwdp.DegPwd(3), 5.04f);
  // PSI with two numbers ends at 360: (360 - 354)/2 + 1 = 4 counts, then their s.u.
  ASSERT_EQ(readonly("a\nb\n354 2\n10 20 30 40\n1 2\n3 4\n", 8), PatternRead::Done);
  ASSERT_EQ(pwdp.NPnts, 4);
  EXPECT_FLOAT_EQ(pwdp.DegPwd(4), 360.f);
  EXPECT_FLOAT_EQ(pwdp.YoPwd(3), 30.f);
  EXPECT_FLOAT_EQ(pwdp.YsPwd(4), 4.f);
  // MAC: two columns give no s.u.; a m92 source stops at its separator.
  ASSERT_EQ(readonly("title\n10.0 100\n10.02 110 11\n", 1), PatternRead::Done);
  EXPECT_EQ(pwdp.YsPwd(1), 0.f);
  EXPECT_EQ(pwdp.YsPwd(2), 11.f);
  ASSERT_EQ(readonly("10.0 100. 10.\n999.\n10.0 50.\n999.\n", 9), PatternRead::Done);
  EXPECT_EQ(pwdp.NPnts, 1);
}

TEST_F(PwdImport, UxdWithoutStepOrStartEndsAtOnce) {
  struct Case {
    const char* header;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"_2THETA=10.0\n", "scan step wasn't found."},
      {"_STEPSIZE=0.02\n", "starting 2th wasn't found."},
      {";nothing\n", "neither scan step nor starting 2th were found."},
  };
  writebytes("s.m92", "old\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    writebytes("p.uxd", std::string(c.header) + "   100   200\n");
    std::filesystem::remove("s.m40");
    messages();
    pwdimportfile("p.uxd", 11);
    EXPECT_NE(messages().find(c.message), std::string::npos);
    EXPECT_EQ(units.ErrFlag, 1);
    EXPECT_EQ(readbytes("s.m92"), "old\n");
    EXPECT_FALSE(existfile("s.m40"));  // the import ended at once
  }
}

TEST_F(PwdImport, FittedRecordFormat) {
  struct Case {
    std::vector<Point> points;
    const char* format;
  };
  const std::vector<Case> cases = {
      // 5.02 needs its two decimals although it lies within 0.05 of 5
      {{{5.f, 99999.f, {0.f}}, {5.02f, 17.f, {0.f}}, {120.f, 3.f, {0.f}}}, "(f 7.2,2f 7.0)"},
      {{{5.f, 99999.f, {0.f}}, {5.06f, 17.f, {0.f}}, {120.f, 3.f, {0.f}}}, "(f 7.2,2f 7.0)"},
      {{{10.f, 1234.f, {35.f}}, {10.125f, 1240.f, {35.5f}}}, "(f 7.3,2f 7.1)"},
      {{{0.5f, 12.5f, {0.f}}, {1.25f, -3.f, {0.f}}}, "(f 5.2,2f 5.1)"},  // 0 and negative counts ignored
  };
  for (const Case& c : cases) {
    resetpwdp();
    for (const Point& p : c.points) {
      const int i = ++pwdp.NPnts;
      pwdp.DegPwd(i) = p.deg;
      pwdp.YoPwd(i) = p.count;
      pwdp.YsPwd(i) = p.su[0];
    }
    pwdfitformat92();
    EXPECT_EQ(formc.FormatM92, c.format);
  }
  // The long pattern of the example: 5.00 ... 120.00 by 0.02 with counts up to 99999.
  resetpwdp();
  for (int i = 0; i <= 5750; ++i) {
    const int n = ++pwdp.NPnts;
    pwdp.DegPwd(n) = 5.f + 0.02f * static_cast<float>(i);
    pwdp.YoPwd(n) = static_cast<float>((i * 7919) % 100000);
  }
  pwdfitformat92();
  EXPECT_EQ(formc.FormatM92, "(f 7.2,2f 7.0)");
}

// Patterns as a file gives them; every value written with the fitted format reads back
// within half the last digit it was given with.
TEST_F(PwdImport, FittedFormatWritesEveryValueBack) {
  struct Case {
    const char* what;
    std::vector<std::vector<const char*>> points;  // 2theta, count, su
  };
  const std::vector<Case> cases = {
      {"steps of 0.02 from 5.00", {{"5.00", "120", "11"}, {"5.02", "99999", "316"}, {"5.04", "7", "2.6"}}},
      {"steps of 0.04 ending on whole degrees", {{"5.00", "10", "0"}, {"5.04", "12", "0"}, {"6.00", "13", "0"}}},
      {"three decimals", {{"10.125", "1234", "35"}, {"10.130", "1240", "35.5"}}},
      {"su finer than the counts", {{"20.0", "150", "12.25"}, {"20.1", "151", "12.3"}}},
      {"fractional counts", {{"0.5", "12.5", "0"}, {"1.25", "13.75", "0"}}},
      {"large counts", {{"8.000", "123456", "351"}, {"8.001", "2", "1"}}},
  };
  auto decimalsof = [](const char* text) {
    const char* dot = std::strchr(text, '.');
    return dot ? static_cast<int>(std::strlen(dot + 1)) : 0;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetpwdp();
    for (const auto& p : c.points) {
      const int i = ++pwdp.NPnts;
      pwdp.DegPwd(i) = std::strtof(p[0], nullptr);
      pwdp.YoPwd(i) = std::strtof(p[1], nullptr);
      pwdp.YsPwd(i) = std::strtof(p[2], nullptr);
    }
    pwdfitformat92();
    for (const auto& p : c.points) {
      std::string line;
      ASSERT_EQ(recwrite(formc.FormatM92, {std::strtof(p[0], nullptr), std::strtof(p[1], nullptr),
                                           std::strtof(p[2], nullptr)},
                         line),
                RecOk);
      float back[3] = {-1.f, -1.f, -1.f};
      ASSERT_EQ(recread(formc.FormatM92, line, {back[0], back[1], back[2]}), RecOk) << line;
      for (int k = 0; k < 3; ++k) {
        const double exact = std::strtod(p[static_cast<std::size_t>(k)], nullptr);
        EXPECT_LE(std::fabs(back[k] - exact), 0.5 * std::pow(10.0, -decimalsof(p[static_cast<std::size_t>(k)])) + 1e-6 * exact)
            << formc.FormatM92 << " \"" << line << "\" item " << k;
      }
    }
  }
}

TEST_F(PwdImport, DamagedAndEmptyFilesLeaveTheOldProfile) {
  struct Case {
    const char* text;
    int format;
    const char* shown;  // in the message
  };
  const std::vector<Case> cases = {
      {"10.00 0.02 10.10\n  100  1x0  120\n", 4, "1x0"},
      {"title\nBANK 1 2000 400 CONST 500.0\n 2   100\n", 2, "BANK 1 2000 400 CONST 500.0"},
      {"title\nBANK 1 2000 400 CONST 500.0 2.0 0 0 STD\n 2   100 2 x 1\n", 2, "READING ERROR"},
      {"# a comment alone\n", 12, "holds no profile points"},
      {"10.00 0.02\n", 4, "10.00 0.02"},
      {"title\n", 3, "### EOF detected ###"},
      {"", 4, "is empty"},
  };
  writebytes("s.m92", "10.0 5. 1.\n999.\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    writebytes("p.dat", c.text);
    messages();
    pwdimportfile("p.dat", c.format);
    const std::string shown = messages();
    EXPECT_EQ(units.ErrFlag, 1);
    EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    EXPECT_NE(shown.find("p.dat"), std::string::npos) << shown;
    EXPECT_EQ(readbytes("s.m92"), "10.0 5. 1.\n999.\n");
  }
  // A file that cannot be opened: nothing imported, and no structure file made.
  messages();
  pwdimportfile("missing.dat", 12);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(messages().find("missing.dat"), std::string::npos);
  EXPECT_FALSE(existfile("s.m40"));
}

// Every layout damaged at one value of its third data line: an error naming the file and the
// record or line, and every file of the structure as it was.
TEST_F(PwdImport, DamagedFilesOfEveryLayoutAreErrorsThatChangeNoFile) {
  struct Layout {
    const char* file;
    int format;
    int headerlines;
    bool fixedfields;  // values right-aligned in fixed columns
    bool cutseen;      // ILL and uxd say nowhere where the points end
  };
  const std::vector<Layout> layouts = {
      {"pattern.mac", 1, 1, false, true},          {"pattern.gda", 2, 2, true, true},
      {"pattern_riet7.dat", 3, 5, false, true},    {"pattern_fullprof.dat", 4, 1, false, true},
      {"pattern_ill.dat", 5, 4, true, false},      {"pattern_d1a.dat", 6, 1, false, true},
      {"pattern_saclay.dat", 7, 1, false, true},   {"pattern_psi.dat", 8, 3, false, true},
      {"pattern_source.m92", 9, 0, false, true},   {"pattern.cpi", 10, 6, false, true},
      {"pattern.uxd", 11, 5, false, false},        {"pattern_free.dat", 12, 0, false, true},
  };
  const std::vector<std::string> values = {"nan", "inf", "1e308", "-1e30"};
  // The progress window's closing pause runs on the test clock.
  clocktest(true, 0);
  struct Clock {
    ~Clock() { clocktest(false, 0); }
  } clock;
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  };
  auto join = [](const std::vector<std::string>& ls) {
    std::string out;
    for (const auto& l : ls) out += l + "\n";
    return out;
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.file);
    const std::string good = readbytes(data(l.file));
    const std::string name = std::string("p") + (std::strrchr(l.file, '.'));
    // A good import first makes every file of the structure; then an old profile beside them.
    writebytes(name, good);
    pwdimportfile(name, l.format);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    writebytes("s.prf", "old profile\n");
    // Line ends of CR alone read as the good file.
    std::string cr = good;
    for (char& c : cr)
      if (c == '\n') c = '\r';
    writebytes(name, cr);
    resetpwdp();
    pwdimportfile(name, l.format);
    EXPECT_EQ(units.ErrFlag, 0) << messages();
    EXPECT_EQ(pwdp.NPnts, 100);
    writebytes("s.prf", "old profile\n");
    std::vector<std::string> ls = lines(good);
    const std::size_t at = static_cast<std::size_t>(l.headerlines + 2);
    ASSERT_LT(at, ls.size());
    const std::string line = ls[at];
    const std::size_t end = line.find_last_not_of(' ') + 1;
    const std::size_t begin = line.find_last_of(' ', end - 1) + 1;
    auto withlast = [&](const std::string& v) {
      std::vector<std::string> d = ls;
      if (l.fixedfields) d[at].replace(end - v.size(), v.size(), v);
      else d[at].replace(begin, end - begin, v);
      return join(d);
    };
    struct Damage {
      std::string what, text;
    };
    std::vector<Damage> damages;
    for (const std::string& v : values) damages.push_back({v, withlast(v)});
    std::string letter = line.substr(begin, end - begin);
    letter.back() = 'x';
    damages.push_back({"letter", withlast(letter)});
    std::vector<std::string> head(ls.begin(), ls.begin() + static_cast<std::ptrdiff_t>(at));
    std::string nul = good;
    nul[join(head).size() + begin] = '\0';
    damages.push_back({"NUL", nul});
    if (l.cutseen) {
      // Cut after the first value of the line: a point short of its fields, or fewer points
      // than the header announces.
      head.push_back(line.substr(0, line.find(' ', line.find_first_not_of(' '))));
      damages.push_back({"cut", join(head)});
    }
    damages.push_back({"empty", ""});
    for (const Damage& d : damages) {
      SCOPED_TRACE(d.what);
      std::map<std::string, std::string> before;
      for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename() != name) before[e.path().filename().string()] = readbytes(e.path().string());
      writebytes(name, d.text);
      messages();
      pwdimportfile(name, l.format);
      const std::string shown = messages();
      EXPECT_EQ(units.ErrFlag, 1) << shown;
      EXPECT_NE(shown.find(name), std::string::npos) << shown;
      // A NUL byte makes the file one that is not text: it is refused as a whole.
      if (!d.text.empty() && d.what != "NUL") {
        EXPECT_TRUE(shown.find("Record") != std::string::npos || shown.find("ends at line") != std::string::npos)
            << shown;
      }
      std::map<std::string, std::string> after;
      for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename() != name) after[e.path().filename().string()] = readbytes(e.path().string());
      EXPECT_TRUE(after == before) << shown;
    }
    std::filesystem::remove(name);
  }
}

TEST_F(PwdImport, GsasBackgroundAndTheOldResults) {
  copy("pattern.gda");
  copy("pattern.gbg");
  writebytes("s.prf", "old profile\n");
  pwdc.NSkip = 1;
  pwdc.SkipLow(1) = 10.5f;
  pwdc.SkipHigh(1) = 11.f;
  consolesetinput("");  // every question takes its preselection: Yes, No, No
  pwdimportfile("pattern.gda", 2);
  const std::string shown = messages();
  EXPECT_EQ(units.ErrFlag, 0) << shown;
  EXPECT_NE(shown.find("Do you want to import the manual background as well?"), std::string::npos);
  EXPECT_NE(shown.find("The old profile file exists"), std::string::npos);
  EXPECT_NE(shown.find("There is excluded region defined for the old profile file"), std::string::npos);
  EXPECT_FALSE(existfile("s.prf"));
  EXPECT_EQ(pwdc.NSkip, 0);
  resetpwdp();
  pwdc.NManBckg = 0;
  pwdm92nacti();
  EXPECT_EQ(pwdp.NPnts, 100);
  ASSERT_EQ(pwdc.NManBckg, 5);
  EXPECT_FLOAT_EQ(pwdc.ManBckgX(5), 11.98f);
  EXPECT_NEAR(pwdc.ManBckgY(5), 200.f - 30.f * 1.98f, 1e-3f);
  EXPECT_EQ(readbytes("s.m41").find("skipfrto"), std::string::npos);
}

TEST_F(PwdImport, StructureWithoutM40GetsThePowderDefaults) {
  copy("pattern_free.dat");
  ASSERT_FALSE(existfile("s.m40"));
  pwdimportfile("pattern_free.dat", 12);
  EXPECT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_TRUE(existfile("s.m50"));
  // What the file holds: read back over other values.
  std::istringstream in(readbytes("s.m41"));
  std::string word, after;
  in >> word >> word >> word >> after;  // bckgtype 1 bckgnum 5
  EXPECT_EQ(word, "bckgnum");
  EXPECT_EQ(after, "5");
  pwdc.BckgNum = 0;
  pwdc.GaussPar(3, 1) = 0.f;
  iom40(0, 0);
  EXPECT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(pwdc.BckgNum, 5);
  EXPECT_EQ(pwdc.GaussPar(3, 1), 5.f);
}

TEST_F(PwdImport, DialogWithoutGraphicsTakesTheProposedName) {
  messages();
  pwdimport();  // s.mac is not there: the Ok is refused and nothing changes
  EXPECT_NE(messages().find("the file \"s.mac\" doesn't exist"), std::string::npos);
  EXPECT_FALSE(existfile("s.m92"));
  std::filesystem::copy_file(data("pattern.mac"), "s.mac");
  pwdimport();
  EXPECT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(pwdp.NPnts, 100);
  EXPECT_TRUE(existfile("s.m92"));
}

}  // namespace
