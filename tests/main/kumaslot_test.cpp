// Tools -> specialities, line 1: the window title "KUMA", then the KUMA tools through their
// slot; the stand-in error while no component fills it.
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

}  // namespace
