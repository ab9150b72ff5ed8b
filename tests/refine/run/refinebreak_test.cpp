// A refinement run ended by the user at a warning of its preparation: nothing of the run's
// summary is left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/reset/vornreset.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "refine/pass/normalmatrix.h"
#include "refine/run/refinerun.h"
#include "runprogram.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/messages/fechybnebox.h"
#include "toolkit/output/listing.h"
#include "refine/refinerun_scratch.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

class RefineBreak : public DialogTest {};

TEST_F(RefineBreak, BreakAtAnEquationWarningLeavesNoFragment) {
  testrun::Scratch s("vorn_refbreak_");
  refinerun::structure(s.work, "fourier/p21c/s.m50", "cycles 1\nequation : x[c9]=x[c1]\n", "fourier/p21c/s.m40",
                       "refine/refine_p21c.m91");
  std::ofstream(s.work / "s.smr") << "summary\n";
  const fs::path old = refinerun::enterstructure(s);
  resetunits();
  installfechybnebox();
  installlistingcopy();
  vornreset();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  // The warning about the unknown atom: Esc opens the handling choice, where Break is taken.
  key(KeyEsc);
  dllscriptkey('B', DllAlt);
  key(KeyEnter);
  int mode = 0;
  refine(mode);
  EXPECT_EQ(units.ErrFlag, 1) << console();
  EXPECT_FALSE(fs::exists("s_refine.tmp"));
  EXPECT_FALSE(fs::exists("s.m80"));
  EXPECT_EQ(testrun::slurp("s.smr"), "summary\n");
  EXPECT_FALSE(unitopened(91));
  // The run stopped where the equations are checked, before the copy of the structure.
  EXPECT_FALSE(fs::exists("s.s40"));
  unitcloseall();
  const std::string ref = testrun::slurp("s.ref");
  EXPECT_NE(ref.find("atom \"C9\" isn't on the file M40"), std::string::npos) << ref;
  EXPECT_EQ(ref.find("Program started at"), std::string::npos);
  normeq.NThreads = 1;  // the run sets the threads of its passes
  resetmessagehooks();
  resetfile();
  resetworksp();
  fs::current_path(old);
}

}  // namespace
