// The verdict that tools/ref/cif_readback.py left for the golden CIFs of tests/data/cifout.
#pragma once
#include <string>

namespace importtest {

// FNV-1a, 64 bits: the checksum under which the read-back verdict lists a golden file.
std::string fnv64(const std::string& bytes);
// True when verdict.txt lists file with the checksum of bytes and "ok".
bool verdictok(const std::string& file, const std::string& bytes);

}  // namespace importtest
