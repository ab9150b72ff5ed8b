// The fixture that works in a scratch directory of its own. Below the structure scaffold
// (scratchstructure.h): it needs only the unit table.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/fileunits.h"
#include "scratchfolder.h"

namespace scratchtest {

namespace fs = std::filesystem;

// A scratch directory as the working directory of each test of a fixture Base: made and
// entered before, left and removed after, the units closed both times.
template <class Base = ::testing::Test>
class ScratchDir : public Base {
 protected:
  using Base::Base;
  void SetUp() override {
    Base::SetUp();
    dir_ = folder_.make();
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    vorn::unitcloseall();
  }
  void TearDown() override {
    vorn::unitcloseall();
    fs::current_path(old_);
    folder_.remove();
    Base::TearDown();
  }
  fs::path dir_, old_;

 private:
  ScratchFolder folder_;
};

}  // namespace scratchtest
