// Shared set-up of the fuzz targets: one scratch directory with the structure "s" current, the
// installation data of the source tree, batch answers, the console captured and the test clock
// (no pause of a progress window or message box waits in real time).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Once per process; later calls do nothing.
void fuzzstart();
// Before each input: files closed and the scratch directory emptied, every block of the model
// back at its start, the structure "s" current, the messages of the last input dropped.
void fuzzreset();
// After the input's files are written: which files of "s" exist, as opening the structure
// finds them (the readers of .m40, .m50, ... read nothing without).
void structurefiles();
void writebytes(const std::string& name, const std::string& bytes);
void writebytes(const std::string& name, const std::uint8_t* data, std::size_t size);
// A file of tests/data ("" when it cannot be read).
std::string seed(const std::string& name);

}  // namespace fuzz
