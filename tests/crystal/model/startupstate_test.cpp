// The shared blocks as the program starts: each in the state its reset gives, and their large
// tables not touched (start-up writes no page of them). Both are seen in a fresh run of this
// test program that runs one test only, before anything else has used the blocks.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "contour/contour.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/molecp.h"
#include "crystal/model/ortho.h"
#include "files/reflfiles/prfr.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/sbw.h"
#include "crystal/model/symm.h"
#include "refine/commands/equation.h"
#include "refine/commands/refinelists.h"
#include "refine/commands/refrestraints.h"

using namespace vorn;

namespace {

// Holds the name of the test the fresh run is made for. Without it the new process would start
// another run of itself instead of doing the checks.
constexpr const char* ChildVariable = "VORN_STARTUP_STATE_CHILD";

// True in the fresh run made for the test; otherwise makes that run and checks that it passed.
bool infreshrun(const char* test) {
  const char* child = std::getenv(ChildVariable);
  if (child != nullptr && std::string(child) == test) return true;
  char self[4096];
  // readlink does not end the text with a null, so one byte is kept free for the null written
  // below.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  EXPECT_GT(n, 0);
  // The ASSERT macros cannot be used in a function that returns a value, so the early return is
  // written out.
  if (n <= 0) return false;
  self[n] = 0;
  const std::string filter = std::string("--gtest_filter=StartUpState.") + test;
  const pid_t pid = fork();
  EXPECT_GE(pid, 0);
  // The new process image made by execl starts with blocks as the program's start-up leaves them.
  // A fork alone would inherit whatever earlier tests did to them.
  if (pid == 0) {
    setenv(ChildVariable, test, 1);
    const int null = open("/dev/null", O_WRONLY);
    // Only standard output is silenced; messages on standard error still appear.
    if (null >= 0) dup2(null, 1);
    execl(self, self, filter.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit ends the child without running the remaining tests or
    // writing out buffers copied from the parent, and the status 127 makes the parent's check
    // fail.
    _exit(127);
  }
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the fresh run of " << test << " failed";
  // The parent has only the child's exit status to judge, so the caller returns without looking at
  // its own used blocks.
  return false;
}

// A block's bytes with those of its texts cleared, and its texts by value.
struct State {
  std::vector<unsigned char> numbers;
  std::vector<std::string> texts;
};

// Handles a single string, a table with a static size(), and an array whose count follows from its
// byte size. The last way would be wrong for the second kind, which holds more than its texts.
template <class M>
void addtexts(const M& m, std::vector<std::string>& out) {
  if constexpr (std::is_same_v<M, std::string>) {
    out.push_back(m);
  } else if constexpr (requires { M::size(); }) {
    out.insert(out.end(), m.data(), m.data() + M::size());
  } else {
    out.insert(out.end(), m.data(), m.data() + sizeof(M) / sizeof(std::string));
  }
}

template <class T, class... M>
State state(const T& block, M T::*... texts) {
  State s;
  const auto* raw = reinterpret_cast<const unsigned char*>(&block);
  s.numbers.assign(raw, raw + sizeof(T));
  // A string object may hold a pointer to its characters, so its raw bytes can differ while the
  // text is equal. The whole member is zeroed in the copy, not in the block, and its texts are
  // compared by value.
  const auto mask = [&](const auto& m) {
    const auto at = reinterpret_cast<const unsigned char*>(&m) - raw;
    std::fill_n(s.numbers.begin() + at, sizeof m, 0);
    addtexts(m, s.texts);
  };
  (mask(block.*texts), ...);
  return s;
}

// The state of the block at start-up and after its reset, numbers byte for byte.
template <class T, class... M>
void expectresetstate(const char* name, T& block, void (*reset)(), M T::*... texts) {
  // Must be taken before the reset, since that overwrites the start-up state.
  const State before = state(block, texts...);
  reset();
  const State after = state(block, texts...);
  // Both byte lists are sizeof(T) long, so the second needs no end of its own. Every byte outside
  // the named texts counts, padding included, so a text member missing from the arguments is
  // compared as raw bytes.
  const auto diff = std::mismatch(before.numbers.begin(), before.numbers.end(), after.numbers.begin());
  EXPECT_TRUE(diff.first == before.numbers.end())
      << name << ": byte " << (diff.first - before.numbers.begin()) << " of " << sizeof(T);
  EXPECT_EQ(before.texts.size(), after.texts.size()) << name;
  // The shorter length keeps the loop in range if the counts differ. The ASSERT stops at the first
  // differing text and leaves only this helper, so the next block is still checked.
  for (std::size_t i = 0; i < std::min(before.texts.size(), after.texts.size()); ++i)
    ASSERT_EQ(before.texts[i], after.texts[i]) << name << ": text " << i;
}

TEST(StartUpState, BlocksAreAsTheirResetsLeaveThem) {
  if (!infreshrun("BlocksAreAsTheirResetsLeaveThem")) return;
  expectresetstate("symm", symm, resetsymm, &Symm::LatticeSymbol, &Symm::GroupSymbol, &Symm::LatticeSymbolPhase,
                   &Symm::GroupSymbolPhase, &Symm::SymmText);
  expectresetstate("cm4", cm4, resetcm4, &Cm4::Atom, &Cm4::AtLocAtoms, &Cm4::AtLocAxes, &Cm4::AtLocSign,
                   &Cm4::AtLocPG);
  expectresetstate("csm4", csm4, resetcsm4);
  expectresetstate("molecp", molecp, resetmolecp, &Molecp::MolName, &Molecp::MolRefAtom, &Molecp::PosRefAtom,
                   &Molecp::MolLocDef, &Molecp::MolLocAxes, &Molecp::PosLocDef, &Molecp::PosLocAxes,
                   &Molecp::PointGroup);
  expectresetstate("atomy", atomy, resetatomy, &Atomy::TubeAnode, &Atomy::AtTypeName, &Atomy::AtTypeFull,
                   &Atomy::AtColor);
  expectresetstate("ortho", ortho, resetortho, &Ortho::OrthoName);
  expectresetstate("equation", equation, resetequation, &Equation::EqDepAtom, &Equation::EqDepName,
                   &Equation::EqIndAtom, &Equation::EqIndName);
  expectresetstate("prfr", prfr, resetprfr, &Prfr::PrfIText, &Prfr::PrfIShown);
  expectresetstate("cross", cross, resetcross, &Cross::CrwText, &Cross::CrwHotKey, &Cross::CrwHelp,
                   &Cross::CrwLabelJust);
  expectresetstate("edw", edw, resetedw, &Edw::EdwText, &Edw::EdwHotKey, &Edw::EdwHelp, &Edw::EdwLabel,
                   &Edw::EdwLabelJust);
  expectresetstate("but", but, resetbut, &But::ButtonText, &But::ButtonHotKey, &But::ButtonHelp);
  expectresetstate("sbw", sbw, resetsbw, &Sbw::SbwRowText, &Sbw::SbwRowShow, &Sbw::SbwFile);
  // The contour component resets its records together.
  const State draw = state(drawatc, &Drawatc::DrawAtomText), items = state(pdf, &Pdf::ItemLabel);
  // Both records had to be copied before this call. Using expectresetstate for each in turn would
  // reset the second before its start-up state was seen.
  resetcontour();
  EXPECT_TRUE(state(drawatc, &Drawatc::DrawAtomText).numbers == draw.numbers);
  EXPECT_TRUE(state(drawatc, &Drawatc::DrawAtomText).texts == draw.texts);
  // Equality with the reset alone would also hold if both states were wrong in the same way, so
  // one text is checked against a fixed value.
  EXPECT_EQ(draw.texts.front(), std::string(80, ' '));
  EXPECT_TRUE(state(pdf, &Pdf::ItemLabel).numbers == items.numbers);
  EXPECT_TRUE(state(pdf, &Pdf::ItemLabel).texts == items.texts);
}

// Whole pages of [p, p + n) that are in memory (mapped or in swap); -1 when that cannot be read.
long pagesused(const void* p, std::size_t n) {
  // The kernel keeps one 64-bit entry here for each virtual page, so the entry of page i is at
  // byte 8 * i.
  const int map = open("/proc/self/pagemap", O_RDONLY);
  if (map < 0) return -1;
  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // The start is rounded up and the end down, because a page shared with a neighbour may be
  // touched through it. With 4096-byte pages, p = 4100 and n = 10000 give from = 2 and to = 3, so
  // only page 2 is counted.
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + page - 1) / page;
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + n) / page;
  long used = 0;
  for (std::uintptr_t i = from; i < to; ++i) {
    std::uint64_t entry = 0;
    // A short or failed read makes the result -1, which cannot pass for the 0 the test expects.
    if (pread(map, &entry, sizeof entry, static_cast<off_t>(i * sizeof entry)) != sizeof entry) {
      used = -1;
      break;
    }
    // Bit 63 marks a page present in memory and bit 62 one in swap; the shift leaves zero only
    // when both are clear.
    used += (entry >> 62) != 0;
  }
  close(map);
  return used;
}

TEST(StartUpState, LargeTablesAreNotTouched) {
  if (!infreshrun("LargeTablesAreNotTouched")) return;
  // The mode in force stands in brackets, so "always [madvise] never" does not match. If the file
  // cannot be read the test goes on. A skip in the fresh run still exits with 0, so the parent
  // passes.
  std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  if (std::getline(thp, modes) && modes.find("[always]") != std::string::npos)
    GTEST_SKIP() << "large pages for all memory: untouched neighbours come with touched bytes";
  const auto expectuntouched = [](const char* name, const auto& table) {
    using T = std::remove_cvref_t<decltype(table)>;
    // A table of texts: its texts' storage, not the mark of its making after them.
    std::size_t n = sizeof table;
    if constexpr (requires { T::size(); }) n = T::size() * sizeof(std::string);
    // Only the address is taken. Reading even one element would bring its page into memory and
    // spoil the count.
    EXPECT_EQ(pagesused(&table, n), 0) << name << " (" << n / 4096 << " pages)";
  };
  expectuntouched("SymmRot", symm.SymmRot);
  expectuntouched("SymmRot3", symm.SymmRot3);
  expectuntouched("SymmTrans", symm.SymmTrans);
  expectuntouched("SymmText", symm.SymmText);
  expectuntouched("OccSin", cm4.OccSin);
  expectuntouched("F6", cm4.F6);
  expectuntouched("F6Sin", cm4.F6Sin);
  expectuntouched("AtLocMat", cm4.AtLocMat);
  expectuntouched("csm4", csm4);
  expectuntouched("PosSwSin", molecp.PosSwSin);
  expectuntouched("PosTwCos", molecp.PosTwCos);
  expectuntouched("FFCoef", atomy.FFCoef);
  expectuntouched("RhoValDerTab", atomy.RhoValDerTab);
  expectuntouched("OrthoMat", ortho.OrthoMat);
  expectuntouched("EqIndAtom", equation.EqIndAtom);
  expectuntouched("EqCoef", equation.EqCoef);
  expectuntouched("RestricAtom", vazby.RestricAtom);
  expectuntouched("RestricMembers", vazby.RestricMembers);
  expectuntouched("KeepAtName", keepc.KeepAtName);
  expectuntouched("PrfEdCounts", prfr.PrfEdCounts);
  expectuntouched("CrwHelp", cross.CrwHelp);
  expectuntouched("EdwHelp", edw.EdwHelp);
  expectuntouched("ButtonHelp", but.ButtonHelp);
  expectuntouched("SbwRowText", sbw.SbwRowText);
  expectuntouched("DrawAtomText", drawatc.DrawAtomText);
  expectuntouched("ItemLabel", pdf.ItemLabel);
}

}  // namespace
