// The quick reset between many small inputs leaves every large block as the full reset does:
// the same bytes in the plain members, the same values in the texts.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/commen.h"
#include "crystal/model/keys.h"
#include "crystal/model/molecp.h"
#include "crystal/model/ortho.h"
#include "crystal/model/waves.h"
#include "files/reset/resetstructureblocks.h"
#include "files/m40_scratch.h"
#include "crystal/model/symm.h"

using namespace vorn;

namespace {

using m50test::m40fixture;

class QuickResetTest : public m50test::M40Test {
 protected:
  QuickResetTest() : M40Test(true) {}
};

std::vector<std::vector<char>> blockbytes() {
  std::vector<std::vector<char>> copies;
  for (const BlockImage& b : structureblockimages()) copies.emplace_back(b.block(), b.block() + b.size());
  return copies;
}

// Bytes of the plain ranges that differ between two copies of image I's block.
std::size_t changed(std::size_t i, const std::vector<std::vector<char>>& a, const std::vector<std::vector<char>>& b) {
  std::size_t n = 0;
  for (const auto& [offset, size] : structureblockimages()[i].plainranges()) {
    for (std::size_t k = offset; k < offset + size; ++k) n += a[i][k] != b[i][k];
  }
  return n;
}

TEST_F(QuickResetTest, LeavesEveryBlockAsTheFullResetAfterAModelWasRead) {
  struct Model {
    const char* m50;
    const char* m40;
  };
  const Model models[] = {
      {"modulated.m50", "modulated.m40"},
      {"modulated.m50", "molecule.m40"},
      {"twophases.m50", "twophase.m40"},
      {"modulated.m50", "anharmonic.m40"},
  };
  quickresetstructureblocks();  // the images, when no earlier test took them
  // Every block of the full reset larger than 256 KB has its image.
  const std::pair<const void*, std::size_t> large[] = {{&cm4, sizeof cm4},       {&commen, sizeof commen},
                                                       {&symm, sizeof symm},     {&molecp, sizeof molecp},
                                                       {&atomy, sizeof atomy},   {&ortho, sizeof ortho},
                                                       {&waves, sizeof waves},   {&keys, sizeof keys}};
  for (const auto& [block, size] : large) {
    int found = 0;
    for (const BlockImage& b : structureblockimages()) found += b.block() == block && b.size() == size;
    EXPECT_EQ(found, 1) << size;
  }
  for (const Model& m : models) {
    SCOPED_TRACE(m.m40);
    load(m.m50, m40fixture(m.m40));
    ASSERT_EQ(readm40(), 0) << messages();
    const std::vector<std::vector<char>> read = blockbytes();
    const std::string first = cm4.Atom(1);
    EXPECT_NE(first, std::string(8, ' '));
    quickresetstructureblocks();
    EXPECT_EQ(cm4.Atom(1), std::string(8, ' '));
    EXPECT_EQ(cm4.NAtInd, 0);
    EXPECT_EQ(molecp.NMolec, 0);
    EXPECT_EQ(symm.NSymm, 0);
    const std::vector<std::vector<char>> quick = blockbytes();
    for (const BlockImage& b : structureblockimages()) EXPECT_TRUE(b.heldequal());
    resetstructureblocks();
    const std::vector<std::vector<char>> full = blockbytes();
    for (std::size_t i = 0; i < structureblockimages().size(); ++i) {
      EXPECT_EQ(changed(i, quick, full), 0u) << "block " << i;
      EXPECT_TRUE(structureblockimages()[i].heldequal()) << "block " << i;
    }
    // The model did reach the atoms (0), the symmetry (2) and the form-factor tables (4).
    EXPECT_GT(changed(0, read, quick), 100u);
    EXPECT_GT(changed(2, read, quick), 0u);
    EXPECT_GT(changed(4, read, quick), 0u);
    // And the atom names were read, then put back by the quick reset itself.
    load(m.m50, m40fixture(m.m40));
    ASSERT_EQ(readm40(), 0) << messages();
    EXPECT_EQ(cm4.Atom(1), first);
    EXPECT_FALSE(structureblockimages()[0].heldequal());
    quickresetstructureblocks();
    EXPECT_TRUE(structureblockimages()[0].heldequal());
  }
}

}  // namespace
