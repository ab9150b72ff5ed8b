// Writing a structure file (.m40, .m41, .m50) to a copy that is renamed into place, so that a
// failed write leaves the old file whole. The old .m40's trailing section (from its first line
// holding ten asterisks, such as the peaks of a Fourier run) is carried over to the copy.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// The copy of target (its name followed by ".tmp"), entered in the registry of temporary files;
// a rename left behind (structurereplacebehind) has ended before, its failure reported.
std::string m40copyname(std::string_view target);

// unit holds the copy, written to its end. Appends the trailing section of the old target
// (each line without its trailing blanks), closes the unit and renames the copy into place.
// On a failure ErrFlag 1, with its message, the copy deleted and the target as it was.
void m40replace(int unit, std::string_view target);

// The same without a trailing section: closes the unit and renames the copy into place.
void structurefilereplace(int unit, std::string_view target);

// While on, structurefilereplace closes the unit and leaves the rename to a thread of its own;
// structurefilesettled waits for it. The file and its copy must not be touched in between.
void structurereplacebehind(bool on);
// The rename left behind ended; false when it failed: ErrFlag 1 with the message of a failed
// replacement, the copy deleted and the target as it was.
bool structurefilesettled();

// Closes the unit deleting the copy; the target stays as it was.
void m40discard(int unit, std::string_view target);

}  // namespace vorn
