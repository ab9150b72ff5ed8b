// The basic-data file .m50: radiations, phases, cells, modulation, symmetry, atom types,
// twinning and limits, followed by the command blocks that travel to and from .l51.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// k 0 reads the file into the basic-data blocks, any other value writes it; listing 1 also
// copies the messages of the reading to the listing. When unit 50 is already open on another
// file, that file is read from its start or written from where it stands, and left open.
void iom50(int k, int listing);

// The 70 keywords of the basic-data records, slots 1..70, and the slot of a word (0 none).
constexpr int M50NKeys = 70;
extern const char* const M50Keywords[M50NKeys];
int m50keyword(std::string_view word);

}  // namespace vorn
