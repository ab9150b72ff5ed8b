// Powder -> Save background: the background of every profile point into a .bac file.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// The file manager ("*.bac"), the rewrite question for an existing file, then one line per
// profile point (in the profile's order, excluded points too) with 2theta and the background,
// in the first two fields of the profile's record format.
void pwdsavebackground();

// "(a,b)" from the first two edit descriptors of a format such as "(f8.3,2f10.2)"; the format
// itself when it holds fewer.
std::string firsttwodescriptors(std::string_view format);

}  // namespace vorn
