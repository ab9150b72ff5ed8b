// Tools -> specialities: line 1 sets the window title "KUMA", then runs the KUMA tools through
// their slot (the stand-in error while no component fills it); line 7 does nothing.
#include <gtest/gtest.h>

#include <string>

#include "main/componentslots.h"
#include "main/dispatch.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/units.h"

using namespace vorn;

namespace {

int calls = 0;
std::string title;
void spy() {
  ++calls;
  title = std::string(usedpart(baskeys.ComponentName));
}

TEST(KumaSlot, SpecialitiesLineOneRunsTheKumaTools) {
  resetcomponentslots();
  componentslots.kuma = spy;
  calls = 0;
  EXPECT_TRUE(dispatch(5, 13, 1));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(title, "KUMA");
  resetcomponentslots();
  consolecapturestart();
  units.ErrFlag = 0;
  dispatch(5, 13, 1);
  const std::string out = consolecapturestop();
  EXPECT_NE(out.find("\"kuma\" is not built yet"), std::string::npos) << out;
  EXPECT_EQ(units.ErrFlag, 1);
  units.ErrFlag = 0;
}

// Line 7 ("Ad-hoc") does nothing: no message, no error, whatever the slots hold.
TEST(KumaSlot, SpecialitiesLineSevenDoesNothing) {
  resetcomponentslots();
  consolecapturestart();
  units.ErrFlag = 0;
  EXPECT_TRUE(dispatch(5, 13, 7));
  const std::string out = consolecapturestop();
  EXPECT_EQ(out.find("not built"), std::string::npos) << out;
  EXPECT_EQ(units.ErrFlag, 0);
}

}  // namespace
