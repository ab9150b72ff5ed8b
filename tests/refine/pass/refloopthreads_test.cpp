// The reflection pass on 1, 2 and 3 threads: the result files, the Fo/Fc list, the R sums
// and the normal equations of a P 1 21 1 model (F) and of a P 4 twin (F^2) are the same
// whatever the number of threads.
#include <gtest/gtest.h>

#include <filesystem>

#include "crystal/model/keys.h"
#include "platform/messages/shownerrors.h"
#include "refine/pass/threadpool.h"
#include "refine/refloop_scratch.h"

using namespace vorn;
using refloopscratch::fixture;
using refloopscratch::lines;
using refloopscratch::models;

namespace {

struct Outcome {
  std::vector<std::string> m80, m83, mem, listing;
  std::vector<double> a, b, sums;
  int nused = 0;
};

class RefloopThreadsTest : public refloopscratch::PassTest {
 protected:
  // The model of the case with every atom's position and ADP refined besides the scale.
  void setup(int model, int fsquare) {
    const sfmodel::Model& m = models()[model];
    install(m);
    if (model == 1) refloopscratch::twofold110();
    keepphase();
    cmdref.IntValue(RefFofc) = 2;
    cmdref.IntValue(RefMemOut) = 1;
    cmdref.IntValue(RefPrint) = 1;
    cmdref.IntValue(RefWeight) = 1;
    cmdref.IntValue(RefFSquare) = fsquare;
    int npar = 0;
    keys.Key(1) = 1;
    ++npar;
    for (int i = 1; i <= cm4.NAtCalc; ++i) {
      cm4.AtParFirst(i) = KeyAtomFirst + 10 * (i - 1);
      cm4.AtParCount(i) = 10;
      for (int k = 2; k <= 5; ++k) keys.Key(cm4.AtParFirst(i) + k - 1) = 1;
      npar += 4;
    }
    npcom.KiEndMain = cm4.AtParFirst(cm4.NAtCalc) + 9;
    npcom.NPar = npar;
  }

  Outcome run(int model, int fsquare, int nthreads, const std::string& m91) {
    setup(model, fsquare);
    normeq.NThreads = nthreads;
    Outcome o;
    EXPECT_EQ(pass(m91, true), 0);
    o.m80 = lines("run.m80");
    o.m83 = lines("run.m83");
    o.mem = lines("run.mem");
    // The list lines; page heads follow the listing's page count, which the runs share.
    bool list = false;
    for (const std::string& l : lines("run.ref")) {
      if (l.rfind("   h   k   l", 0) == 0) list = true;
      else if (list && !l.empty() && l.find("page =") == std::string::npos && l.rfind("structure :", 0) != 0 &&
               l[0] != '*')
        o.listing.push_back(l);
    }
    for (int c = 1; c <= NRClass; ++c)
      for (double v : {rfact.RNumObs(c), rfact.RNumAll(c), rfact.WRNumAll(c), rfact.WRDenAll(c)}) o.sums.push_back(v);
    setup(model, fsquare);
    normeq.NThreads = nthreads;
    normeqreset(npcom.NPar);
    EXPECT_EQ(pass(m91, false), 0);
    normeqflush();
    o.a = normeq.A;
    o.b = normeq.b;
    o.nused = npcom.NUsed;
    normeq.NThreads = 1;
    return o;
  }
};

TEST_F(RefloopThreadsTest, ResultsDoNotDependOnTheThreadCount) {
  struct Case {
    const char* name;
    int model, fsquare;
    const char* m91;
  };
  const Case cases[] = {{"P 1 21 1 on F", 0, 0, "refloop_p21.m91"}, {"P 4 twin on F^2", 1, 1, "refloop_p4twin.m91"}};
  for (const Case& c : cases) {
    const Outcome one = run(c.model, c.fsquare, 1, fixture(c.m91));
    ASSERT_GT(one.m83.size(), 100u) << c.name;
    ASSERT_EQ(one.listing.size(), one.m83.size()) << c.name;
    ASSERT_EQ(one.m80.size(), one.m83.size() + 1) << c.name;
    ASSERT_EQ(one.a.size(), size_t(npcom.NPar) * (npcom.NPar + 1) / 2 + 1) << c.name;
    EXPECT_NE(one.a[1], 0.) << c.name;
    EXPECT_EQ(one.nused, int(one.m83.size())) << c.name;
    for (int nt : {2, 3}) {
      const Outcome o = run(c.model, c.fsquare, nt, fixture(c.m91));
      EXPECT_EQ(o.m80, one.m80) << c.name << " threads " << nt;
      EXPECT_EQ(o.m83, one.m83) << c.name << " threads " << nt;
      EXPECT_EQ(o.mem, one.mem) << c.name << " threads " << nt;
      EXPECT_EQ(o.listing, one.listing) << c.name << " threads " << nt;
      EXPECT_EQ(o.sums, one.sums) << c.name << " threads " << nt;
      EXPECT_EQ(o.a, one.a) << c.name << " threads " << nt;
      EXPECT_EQ(o.b, one.b) << c.name << " threads " << nt;
      EXPECT_EQ(o.nused, one.nused) << c.name << " threads " << nt;
    }
  }
}

// Records without sig(I) halfway through the file: the pass commits what the threads hold
// before the warning and reads on, with the same matrix, sums and records on any thread count.
// Some of them come with reflections waiting to be computed, some (on 2 threads at 128 and
// 328, on 3 at 520) right after a block has gone to the threads.
TEST_F(RefloopThreadsTest, RecordsThatStopThePassHalfwayGiveTheSameResults) {
  std::vector<std::string> recs = lines(fixture("refloop_p21.m91"));
  ASSERT_GT(recs.size(), 600u);
  for (size_t k : {128u, 199u, 200u, 328u, 520u}) recs[k].replace(21, 9, "      0.0");
  writem91("nosig.m91", recs);
  const Outcome one = run(0, 0, 1, "nosig.m91");
  ASSERT_EQ(one.m83.size(), recs.size() - 1);
  for (int nt : {2, 3}) {
    const Outcome o = run(0, 0, nt, "nosig.m91");
    EXPECT_EQ(o.m83, one.m83) << nt;
    EXPECT_EQ(o.sums, one.sums) << nt;
    EXPECT_EQ(o.a, one.a) << nt;
    EXPECT_EQ(o.b, one.b) << nt;
  }
}

// Files that end early or break off: an end record before the last lines, a damaged record,
// and one with CR LF line ends and no end record, read as on one thread (the threads parse the file ahead of the pass).
TEST_F(RefloopThreadsTest, FilesThatEndEarlyOrBreakOffReadAlikeOnAnyThreadCount) {
  const std::vector<std::string> in = lines(fixture("refloop_p21.m91"));
  ASSERT_GT(in.size(), 100u);
  std::vector<std::string> early(in.begin(), in.begin() + 59), damaged = in;
  early.push_back(" 999");
  early.insert(early.end(), in.begin() + 59, in.end());
  damaged[39].replace(10, 3, "  x");
  writem91("early.m91", early);
  writem91("damaged.m91", damaged);
  {
    // As an editor elsewhere leaves it: CR LF line ends, no end record, the last line open.
    std::ofstream out("crlf.m91", std::ios::binary);
    ASSERT_EQ(in.back(), " 999");
    for (size_t k = 0; k + 1 < in.size(); ++k) out << in[k] << (k + 2 < in.size() ? "\r\n" : "");
  }
  struct Read {
    int result;
    std::vector<std::string> m83;
    std::string error;
    long long end = -1;
  };
  auto read = [&](const char* file, int nthreads) {
    setup(0, 0);
    normeq.NThreads = nthreads;
    const long errors = shownerrors().count;
    Read r{pass(file, true), lines("run.m83"), "", endof91};
    if (shownerrors().count > errors) r.error = shownerrors().line1 + " | " + shownerrors().line2;
    normeq.NThreads = 1;
    return r;
  };
  const Read early1 = read("early.m91", 1), broken1 = read("damaged.m91", 1), crlf1 = read("crlf.m91", 1);
  EXPECT_EQ(early1.result, 0);
  EXPECT_EQ(early1.m83.size(), 59u);
  EXPECT_EQ(crlf1.result, 0);
  EXPECT_EQ(crlf1.m83.size(), in.size() - 1);
  EXPECT_EQ(crlf1.error, "");
  EXPECT_EQ(crlf1.end, static_cast<long long>(std::filesystem::file_size("crlf.m91")));
  EXPECT_EQ(broken1.result, 1);
  EXPECT_NE(broken1.error.find("record 40"), std::string::npos) << broken1.error;
  for (int nt : {2, 3}) {
    const Read early = read("early.m91", nt), broken = read("damaged.m91", nt);
    EXPECT_EQ(early.result, early1.result) << nt;
    EXPECT_EQ(early.m83, early1.m83) << nt;
    EXPECT_EQ(broken.result, broken1.result) << nt;
    EXPECT_EQ(broken.error, broken1.error) << nt;
    const Read crlf = read("crlf.m91", nt);
    EXPECT_EQ(crlf.result, crlf1.result) << nt;
    EXPECT_EQ(crlf.m83, crlf1.m83) << nt;
    EXPECT_EQ(crlf.end, crlf1.end) << nt;
    EXPECT_EQ(early.end, early1.end) << nt;
  }
}

// The records the threads parse while a run's preliminaries go on are the pass's only while
// the file stands as it was: a damaged file still fails at its record, a file with CR LF line
// ends and no end record reads as on one thread, and a file written anew in between is read
// as it is now.
TEST_F(RefloopThreadsTest, RecordsParsedBeforeThePassAreTakenOnlyFromTheFileAsItStands) {
  const std::vector<std::string> in = lines(fixture("refloop_p21.m91"));
  std::vector<std::string> shorter(in.begin(), in.begin() + 59), damaged = in;
  damaged[39].replace(10, 3, "  x");
  writem91("damaged.m91", damaged);
  writem91("shorter.m91", shorter);
  {
    std::ofstream out("crlf.m91", std::ios::binary);
    for (size_t k = 0; k + 1 < in.size(); ++k) out << in[k] << (k + 2 < in.size() ? "\r\n" : "");
  }
  struct Read {
    int result;
    std::vector<std::string> m83;
    std::string error;
  };
  // rewrite: the file the early parse read is replaced by these records before the pass.
  auto read = [&](const char* file, int nthreads, const std::vector<std::string>* rewrite) {
    refloopdone();
    setup(0, 0);
    normeq.NThreads = nthreads;
    if (nthreads > 1) {
      refloopearly(file);
      // The early parse ends before the file is written anew.
      threadpoolendbackground();
    }
    if (rewrite != nullptr) writem91(file, *rewrite);
    const long errors = shownerrors().count;
    Read r{pass(file, true), lines("run.m83"), ""};
    if (shownerrors().count > errors) r.error = shownerrors().line1 + " | " + shownerrors().line2;
    normeq.NThreads = 1;
    return r;
  };
  const Read broken1 = read("damaged.m91", 1, nullptr), shorter1 = read("shorter.m91", 1, nullptr),
             crlf1 = read("crlf.m91", 1, nullptr);
  ASSERT_EQ(broken1.result, 1);
  ASSERT_NE(broken1.error.find("record 40"), std::string::npos) << broken1.error;
  ASSERT_EQ(shorter1.m83.size(), 59u);
  ASSERT_EQ(crlf1.result, 0);
  ASSERT_EQ(crlf1.m83.size(), in.size() - 1);
  for (int nt : {2, 3}) {
    const Read broken = read("damaged.m91", nt, nullptr);
    EXPECT_EQ(broken.result, broken1.result) << nt;
    EXPECT_EQ(broken.error, broken1.error) << nt;
    const Read crlf = read("crlf.m91", nt, nullptr);
    EXPECT_EQ(crlf.result, crlf1.result) << nt;
    EXPECT_EQ(crlf.m83, crlf1.m83) << nt;
    EXPECT_EQ(crlf.error, "") << nt;
    writem91("changed.m91", in);
    const Read changed = read("changed.m91", nt, &shorter);
    EXPECT_EQ(changed.result, shorter1.result) << nt;
    EXPECT_EQ(changed.m83, shorter1.m83) << nt;
  }
}

}  // namespace
