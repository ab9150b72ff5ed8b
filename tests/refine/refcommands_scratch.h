// A scratch structure for the refine-command tests: the P2_1/c basic data of the Fourier
// fixtures with a refine block, four isotropic atoms, and the block's lines read back.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "files/reset/crlbcorrectatomnames.h"
#include "files/m50/iom50.h"
#include "files/commands/keywordtables.h"
#include "files/m50_scratch.h"
#include "platform/blocks/nactic.h"
#include "platform/blocks/units.h"
#include "refine/refine.h"
#include "runprogram.h"

namespace refcmdtest {

inline const std::string Separator(79, '*');

inline std::string p21cm40() {
  std::string t = "    4    0    0    0\n"
                  " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000\n"
                  " 0.000000\n"
                  " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
                  " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n";
  const char* atoms[] = {"C1        1  1     1.000000 0.130000 0.270000 0.080000\n",
                         "C2        1  1     1.000000 0.230000 0.170000 0.180000\n",
                         "C3        1  1     1.000000 0.330000 0.070000 0.280000\n",
                         "O1        2  1     1.000000 0.360000 0.110000 0.290000\n"};
  for (const char* a : atoms)
    t += std::string(a) + " 0.020000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n";
  return t;
}

// The lines of a text, without their line ends.
using testrun::lines;

class RefCommandsTest : public m50test::M50Test {
 protected:
  // The structure "s" with this refine block (the lines between title and "end").
  void structure(const std::string& block) {
    const std::string basic = m50test::readbytes(std::string(VORN_TEST_DATA) + "/fourier/p21c/s.m50");
    use(basic + Separator + "\nrefine\ntitle\n" + block + "end\n");
    m50test::writebytes("s.m40", p21cm40());
    vorn::units.ExistM(1) = 1;
    vorn::resetcmdref();
    vorn::resetklicer();
    ASSERT_EQ(read(), "");
    vorn::iom40uniquenames();
    ASSERT_EQ(vorn::units.ErrFlag, 0) << messages();
  }
  // The lines of the refine block of .l51 after its title, up to "end".
  std::vector<std::string> block() {
    std::vector<std::string> out;
    bool in = false, title = false;
    for (const std::string& l : lines(m50test::readbytes("s.l51"))) {
      if (!in) {
        in = l == "refine";
        title = in;
        continue;
      }
      if (title) {
        title = false;
        continue;
      }
      out.push_back(l);
      if (l == "end") break;
    }
    return out;
  }
};

}  // namespace refcmdtest
