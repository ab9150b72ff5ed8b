// The atom data bank "atoms.dat": values of an atom type by keyword, and the absorption
// cross-section of a type for the current radiation.
// ierr: 0 read; 1 type or keyword (in the type's block) not there; 2 the file ended before the
// values; 3 a line or value that does not read (reported by fereaderror); 4 the file cannot be
// opened (reported by openfile, ErrFlag set). The file is closed on every path.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// N <= 0: the word after the keyword on its line; N >= 1: the N-th word of the lines after it.
void realfromatomfile(std::string_view AtType, std::string_view Keyword, float& Value, int N,
                      int& ierr);
// As realfromatomfile, the word as text, cut or padded to the size of Text.
void stringfromatomfile(std::string_view AtType, std::string_view Keyword, std::string& Text,
                        int N, int& ierr);
// The first N words of the lines after the keyword line into Values[0..N-1].
void realafromatomfile(std::string_view AtType, std::string_view Keyword, float* Values, int N,
                       int& ierr);
void intafromatomfile(std::string_view AtType, std::string_view Keyword, int* IValues, int N,
                      int& ierr);
// X-rays: the tube's "Xray_cross_section"; neutrons: "Neutron_cross_section" scaled to LamAve.
// Electrons leave Mu as it is.
void crlreadabscoeff(std::string_view AtType, float& Mu, int& ierr);

// Full name of "atoms.dat" in the installation.
std::string atomfilename();
// A word of a data file as a number: at most 15 characters, right-justified in 15 columns,
// a real with a decimal point added when it has none. False when it does not read.
bool realfromword(std::string_view word, float& value);
bool intfromword(std::string_view word, int& value);

}  // namespace vorn
