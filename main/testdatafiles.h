// Check of the installation's data files (present, version stamp on the first line) and the
// measurement of the record-length units of direct-access files.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// ich 0: go on; 1: end the program.
void testdatafiles(int& ich);
// The first line passes when its columns up to the closing "###" equal the stamp.
bool datafilestamped(std::string_view line);
// The version stamp "### Version : ... ###" that the first line of a data file carries.
std::string datafilestamp();

}  // namespace vorn
