// Batch refinements that end in an Error: the structure files stay byte for byte as they were
// before the run, the listing names the cycle and the Error, and no regular end is announced.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "files/m40/iom40.h"
#include "files/reset/vornreset.h"
#include "main/componentslots.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "powder/installpowder.h"
#include "refine/pass/normalmatrix.h"
#include "refine/powder/pwdhooks.h"
#include "refine/refine.h"
#include "refine/run/refinerun.h"
#include "refine/pass/rfact.h"
#include "refine/run/runhooks.h"
#include "refine/refinerun_scratch.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

using refinerun::Installation;
using refinerun::lines;
using refinerun::write;

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The run's exit status beside its console output.
struct Ran {
  int status = 0;
  std::string out;
};

Ran run(const Installation& s, const std::string& commands) {
  write(s.work / "refine.cmd", commands);
  const fs::path log = s.top / "out.txt";
  Ran r;
  r.status = testrun::runprogram(s.work, s.inst, {"@refine.cmd", "s"}, log);
  r.out = testrun::slurp(log);
  return r;
}

// The lines of the listing's failure report, up to the next empty line.
std::vector<std::string> failurereport(const std::string& ref) {
  std::vector<std::string> all = lines(ref), out;
  bool inside = false;
  for (const std::string& l : all) {
    if (l.rfind("The refinement ended in", 0) == 0) inside = true;
    if (inside && l.find_first_not_of(' ') == std::string::npos) break;
    if (inside) out.push_back(l);
  }
  return out;
}

// The P2_1/c structure of the Fourier tests, with O1 moved 0.25 along y and both atoms with
// a Uiso far below zero: with the full shifts of every solution ("damp" 1, no dynamical
// damping) the temperature factors run away until one can no longer be computed.
TEST(RefineFailure, DivergedRefinementLeavesTheStructureAsItWas) {
  Installation s;
  refinerun::structure(s.work, "fourier/p21c/s.m50", "cycles 10 damp 1 keydynam 0\n", "fourier/p21c/s.m40",
                       "refine/refine_p21c.m91");
  std::string m40 = s.file("s.m40");
  for (const char* from : {"O1        2  1     1.000000 0.360000 0.110000 0.290000\n 0.030000",
                           "C1        1  1     1.000000 0.130000 0.270000 0.080000\n 0.020000"}) {
    const std::size_t at = m40.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    std::string to = from;
    if (to[0] == 'O') to.replace(36, 8, "0.360000");
    to.replace(to.size() - 8, 8, "-0.40000");
    m40.replace(at, to.size(), to);
  }
  write(s.work / "s.m40", m40);
  const std::string m50 = s.file("s.m50");
  const Ran r = run(s, "run->refine\n");
  EXPECT_NE(r.out.find("Error - "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Regular end"), std::string::npos) << r.out;
  EXPECT_EQ(s.file("s.m40"), m40) << r.out;
  EXPECT_EQ(s.file("s.m50"), m50);
  // The run's own copy of the model is the same.
  EXPECT_EQ(s.file("s.s40"), m40);
  const std::vector<std::string> report = failurereport(s.file("s.ref"));
  ASSERT_EQ(report.size(), 4u) << s.file("s.ref") << r.out;
  EXPECT_NE(report[0].find(" in cycle "), std::string::npos) << report[0];
  // The Error of the console is the one the listing names.
  EXPECT_EQ(report[1].rfind("Error - ", 0), 0u) << report[1];
  EXPECT_NE(r.out.find(report[1]), std::string::npos) << report[1] << "\n" << r.out;
  EXPECT_NE(r.out.find(report[2]), std::string::npos) << report[2] << "\n" << r.out;
  EXPECT_EQ(report[3], "The structure files are left as they were before the run.");
  // Nothing of the failed run reaches the summary.
  EXPECT_EQ(s.file("s.smr").find("F(000):"), std::string::npos);
  if (r.status != 0) {
    EXPECT_EQ(r.status, 1);
  }
}

// The silicon pattern of the powder batch tests lifted by 3e8 counts: the first solution puts
// the background's first coefficient beyond the nine columns of its field in .m41.
TEST(RefineFailure, PowderValueTooWideForItsFieldLeavesM41AsItWas) {
  Installation s({"spgroup.dat", "atoms.dat"});
  refinerun::powderstructure(s.work, "si", "cycles 3\n");
  std::string m41 = s.file("s.m41");
  const std::size_t bckg = m41.find(" 150.0000 30.00000                                          00");
  ASSERT_NE(bckg, std::string::npos);
  m41.replace(bckg + 60, 2, "11");
  write(s.work / "s.m41", m41);
  std::ostringstream m92;
  for (const std::string& l : lines(s.file("s.m92"))) {
    double t = 0., y = 0., sy = 0.;
    std::istringstream(l) >> t >> y >> sy;
    y += 3e8;
    char rec[64];
    std::snprintf(rec, sizeof rec, "%10.4f %15.4f %12.4f\n", t, y, std::sqrt(y));
    m92 << rec;
  }
  write(s.work / "s.m92", m92.str());
  const std::string m40 = s.file("s.m40"), m50 = s.file("s.m50");
  const Ran r = run(s, "run->refine\n");
  EXPECT_EQ(count(r.out, "Error - "), 1u) << r.out;
  EXPECT_NE(r.out.find("Error - the value is too large to be written to M41"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("parameter bckg1 = "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("EOF detected"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Regular end"), std::string::npos) << r.out;
  EXPECT_EQ(s.file("s.m41"), m41);
  EXPECT_EQ(s.file("s.m40"), m40);
  EXPECT_EQ(s.file("s.m50"), m50);
  EXPECT_FALSE(fs::exists(s.work / "s.m41.tmp"));
  EXPECT_FALSE(fs::exists(s.work / "s.m40.tmp"));
  const std::vector<std::string> report = failurereport(s.file("s.ref"));
  ASSERT_EQ(report.size(), 4u) << s.file("s.ref");
  EXPECT_EQ(report[0], "The refinement ended in cycle 0 with an Error:");
  EXPECT_EQ(report[1], "Error - the value is too large to be written to M41");
  if (r.status != 0) {
    EXPECT_EQ(r.status, 1);
  }
}

// A Le Bail refinement of the SiC and Zn pattern from a crude start (cells 1 % off, widths,
// zero and cells refined) falls to Rwp 19 % and climbs again until its widths outgrow the
// fields of .m41: the run diverged, which its Error says, rather than the field's Error of
// a value that is merely large; the files stay as the import left them.
TEST(RefineFailure, LeBailRunawayEndsAsDivergence) {
  Installation s({"spgroup.dat", "atoms.dat"});
  const fs::path data = fs::path(VORN_TEST_DATA) / "powder/lebail";
  std::string m50 = testrun::slurp(data / "sic_zn.m50");
  const std::string empty = "refine\n\nend";
  ASSERT_NE(m50.find(empty), std::string::npos);
  m50.replace(m50.find(empty), empty.size(), "refine\ntitle\ncycles 30 dolebail 1\nend");
  write(s.work / "s.m50", m50);
  fs::copy_file(data / "sic_zn.m40", s.work / "s.m40");
  fs::copy_file(data / "sic_zn_crude.m41", s.work / "s.m41");
  fs::copy_file(data / "sic_zn.dat", s.work / "sic_zn.dat");
  const Ran imported = run(s, "File->Reflection file->Import file(s) from various sources\nPowder diffraction data = on\n"
                              "Ok\nFree format = on\nFile name = sic_zn.dat\nOk\nYes\n");
  ASSERT_EQ(imported.status, 0) << imported.out;
  ASSERT_NE(s.file("s.m41").find("skipfrto"), std::string::npos);
  const std::string m40 = s.file("s.m40"), m41 = s.file("s.m41");
  m50 = s.file("s.m50");
  const Ran r = run(s, "run->refine\n");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(count(r.out, "Error - "), 1u) << r.out;
  EXPECT_NE(r.out.find("Error - the refinement diverged in cycle "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Rwp rose from "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("too large"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Regular end"), std::string::npos) << r.out;
  EXPECT_EQ(s.file("s.m40"), m40);
  EXPECT_EQ(s.file("s.m41"), m41);
  EXPECT_EQ(s.file("s.m50"), m50);
  const std::vector<std::string> report = failurereport(s.file("s.ref"));
  // The Error, its R factors, the largest shifts and correlation of the solution before it.
  ASSERT_EQ(report.size(), 6u) << s.file("s.ref");
  EXPECT_EQ(report[1].rfind("Error - the refinement diverged in cycle ", 0), 0u) << report[1];
  EXPECT_NE(report[3].find("the largest change/s.u. of the last solution: "), std::string::npos) << report[3];
  EXPECT_NE(report[4].find("its largest correlation: "), std::string::npos) << report[4];
}

// The same structure and pattern refine without an Error: the run ends regularly, the
// listing has no failure report and the model is rewritten.
TEST(RefineFailure, RegularRunHasItsRegularEnd) {
  Installation s;
  refinerun::structure(s.work, "fourier/p21c/s.m50", "cycles 2\n", "fourier/p21c/s.m40", "refine/refine_p21c.m91");
  const std::string m40 = s.file("s.m40");
  const Ran r = run(s, "run->refine\n");
  EXPECT_EQ(r.out.find("Error - "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Regular end of RODIVA program"), std::string::npos) << r.out;
  EXPECT_TRUE(failurereport(s.file("s.ref")).empty());
  EXPECT_NE(s.file("s.m40"), m40);
  EXPECT_EQ(r.status, 0);
}

// A powder run in this process with stand-ins for the pass and the solution: the solution
// writes the changed model as the real one does, and the pass of cycle 1 is cancelled (it ends
// at once with its result 1 and no Error of its own).
namespace interrupted {

void pass(int&, int&, int& result) {
  rfact.RwLast = 10.f;
  result = klicer.ICycle == 1 ? 1 : 0;
}

std::string written;  // .m40 after the solution

void solution(int&) {
  cm4.Beta(1, 1) *= 1.5f;
  iom40(1, 0);
  written = testrun::slurp("s.m40");
}

void rfactors() {
  if (rfact.NRwHistory >= 8) rfact.NRwHistory = 7;
  rfact.RwHistory(++rfact.NRwHistory) = rfact.RwLast;
}

}  // namespace interrupted

TEST(RefineFailure, InterruptedRunLeavesTheStructureAsItWas) {
  Installation s({"spgroup.dat", "atoms.dat"});
  refinerun::powderstructure(s.work, "si", "cycles 3\n");
  const std::string m40 = s.file("s.m40"), m41 = s.file("s.m41"), m50 = s.file("s.m50");
  const fs::path old = refinerun::enterstructure(s);
  consolesetinput("");
  consolecapturestart();
  resetunits();
  // What the program's start provides: the names of the run's snapshots and the powder services.
  units.M40CopyName = tofield((s.work / "snap40.tmp").string(), 256);
  units.M41CopyName = tofield((s.work / "snap41.tmp").string(), 256);
  units.M50CopyName = tofield((s.work / "snap50.tmp").string(), 256);
  installpowder();
  vornreset();
  ASSERT_EQ(units.ErrFlag, 0);
  runhooks.reflooppwd = interrupted::pass;
  runhooks.inver = interrupted::solution;
  runhooks.rfactorwrite = interrupted::rfactors;
  runhooks.pisrfac = [] { unitclose(79); };
  runhooks.piszmeny = [](const std::string&, int&, int) {};
  int mode = 0;
  refine(mode);
  const int errflag = units.ErrFlag;
  const std::string out = consolecapturestop();
  consoleclearinput();
  resetrunhooks();
  resetpwdhooks();
  resetcomponentslots();
  unitcloseall();
  normeq.NThreads = 1;  // the run sets the threads of its passes
  EXPECT_EQ(errflag, 1);
  EXPECT_EQ(count(out, "Error - "), 1u) << out;
  EXPECT_NE(out.find("Error - the refinement has been interrupted in cycle 1"), std::string::npos) << out;
  EXPECT_EQ(out.find("Regular end"), std::string::npos) << out;
  EXPECT_EQ(s.file("s.m40"), m40);
  EXPECT_EQ(s.file("s.m41"), m41);
  EXPECT_EQ(s.file("s.m50"), m50);
  // The solution of cycle 0 had written the changed model.
  EXPECT_NE(interrupted::written, m40);
  EXPECT_NE(interrupted::written, "");
  const std::vector<std::string> report = failurereport(s.file("s.ref"));
  ASSERT_EQ(report.size(), 3u) << s.file("s.ref");
  EXPECT_EQ(report[0], "The refinement ended in cycle 1 with an Error:");
  EXPECT_EQ(report[1], "Error - the refinement has been interrupted in cycle 1");
  resetmessagehooks();
  resetfile();
  resetworksp();
  fs::current_path(old);
}

}  // namespace
