// A scratch structure for the equation and list-command tests: the structure "s" in a scratch
// directory, isotropic atoms named as given, one identity operator, and the listing on a file.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "crystal/model/ortho.h"
#include "files/m50_scratch.h"
#include "model_scratch.h"
#include "platform/files/fileunits.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/window_scratch.h"
#include "refine/commands/equation.h"
#include "refine/commands/nactirefine.h"
#include "refine/constraints/seteq.h"

namespace eqtest {

inline std::string used(const std::string& s) { return std::string(vorn::usedpart(s)); }
inline bool shows(const std::string& messages, const std::string& m) {
  return messages.find(m) != std::string::npos;
}

class EquationTest : public m50test::M50Test {
 protected:
  void SetUp() override {
    M50Test::SetUp();
    use("");
    model({"A", "B", "C", "D", "E"});
  }
  void TearDown() override {
    vorn::unitclose(vorn::units.ListingUnit);
    M50Test::TearDown();
  }
  // Resets the model to these isotropic atoms in an (ndim)-dimensional structure.
  void model(const std::vector<std::string>& names, int ndim = 3) {
    using namespace vorn;
    modeltest::resetall();
    resetortho();
    modeltest::setdim(ndim);
    symm.NSymm = 1;
    for (int i = 1; i <= ndim; ++i) symm.SymmRot((i - 1) * ndim + i, 1, 1, 1) = 1.f;
    keepnames_ = names;
    for (const std::string& n : keepnames_) {
      modeltest::AtomSpec a{n.c_str()};
      a.adptype = 1;
      const int i = modeltest::addatom(a);
      cm4.AtPart(i) = 1;
    }
    const int last = cm4.NAtInd;
    for (int k = cm4.AtParFirst(1); k < cm4.AtParFirst(last) + cm4.AtParCount(last); ++k) keys.Key(k) = 1;
    resetequation();
    resetseteq();
    defaultrefine();
  }
  int atom(const std::string& name) const {
    for (int i = 1; i <= vorn::cm4.NAtInd; ++i)
      if (vorn::usedpart(vorn::cm4.Atom(i)) == name) return i;
    return 0;
  }
  void openlisting() {
    ASSERT_EQ(vorn::unitopen(vorn::units.ListingUnit, "s.ref", vorn::UnitForm::Formatted, "replace"),
              vorn::UnitOk);
  }
  // The listing's lines without trailing blanks (the listing is closed first).
  std::vector<std::string> listing() {
    vorn::unitclose(vorn::units.ListingUnit);
    std::vector<std::string> out;
    for (const std::string& l : windowtest::readlines("s.ref")) out.emplace_back(vorn::usedpart(l));
    return out;
  }
  // Reads a refine block made of these lines; returns the messages shown.
  std::string readblock(const std::string& lines) {
    m50test::writebytes("s.l51", std::string(79, '*') + "\nrefine\n\n" + lines + "end\n");
    vorn::units.ErrFlag = 0;
    messages();
    vorn::defaultrefine();
    vorn::nactirefine();
    return messages();
  }

 private:
  std::vector<std::string> keepnames_;
};

// The scratch structure inside a dialog test, which starts and stops it.
struct EquationScratch : EquationTest {
  void TestBody() override {}
  using EquationTest::atom;
  using EquationTest::model;
  using EquationTest::readblock;
  using M50Test::messages;
  void start() { SetUp(); }
  void stop() { TearDown(); }
};

}  // namespace eqtest
