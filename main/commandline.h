// The command line's own options, read before the start-up: the usage, the version and an
// unknown option end the run at once; a batch run on a structure that does not exist, with no
// command that makes one, ends before the first command.
#pragma once
#include <ostream>
#include <string>
#include <string_view>

namespace vorn {

inline constexpr std::string_view VersionDate = "08/11/2007";

std::string usagetext();
// -1 when the run goes on; else the exit status, the usage, version or Error written to OUT
// (what was asked for) or ERR (what went wrong). BATCH: the run has no window (a command file
// is named or there is no display).
int commandlineoptions(int argc, const char* const* argv, bool batch, std::ostream& out,
                       std::ostream& err);
// True when the command file COMMANDS names a command that makes or opens a structure: an
// import of a structure or of reflections (also Run->DatRed's import of a diffractometer
// file), File->Structure->Open or Copy in, Run->EditM50.
bool commandsmakestructure(const std::string& commands);
// True when structure NAME has files in the working folder (NAME.m40, .m50, .m95, ...: NAME.m
// and two digits).
bool structureexists(const std::string& name);

}  // namespace vorn
