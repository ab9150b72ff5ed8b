// The limits dialog answered by scripted keys: Ok reads the shown values back, Esc leaves
// them; the choice of indexing only for the structure's reflections.
#include <gtest/gtest.h>

#include "diffractometer/drkumaindexlimits.h"
#include "platform/blocks/baskeys.h"
#include "toolkit/dialogs_scratch.h"

using namespace vorn;
using namespace dialogtest;

namespace {

class Limits : public DialogTest {};

TEST_F(Limits, OkReadsBackEscLeaves) {
  struct Case {
    int source, key, ich;
    bool indexing;  // makeindexing afterwards (it starts false)
  };
  for (const Case c : {Case{1, KeyEnter, 0, false}, Case{2, KeyEsc, 1, false}, Case{0, KeyEnter, 0, true},
                       Case{0, KeyEsc, 1, false}}) {
    float smin = 0.1f, smax = 0.6f, low = 6.f, high = 1e4f;
    bool indexing = false;
    int ich = -5;
    key(c.key);
    drkumaindexlimits(c.source, smin, smax, low, high, indexing, ich);
    EXPECT_EQ(ich != 0, c.ich != 0) << c.source;
    EXPECT_FLOAT_EQ(smin, 0.1f);
    EXPECT_FLOAT_EQ(smax, 0.6f);
    EXPECT_FLOAT_EQ(low, 6.f);
    EXPECT_FLOAT_EQ(high, 1e4f);
    EXPECT_EQ(indexing, c.indexing) << c.source << " " << c.key;
  }
}

}  // namespace
