// Maxima and minima of the whole displayed map by the peak search of the Fourier component.
#pragma once
#include <string>
#include <vector>

namespace vorn {

// The peak search on the map open on unit, 1000 peaks of each sign, listed in _peaks.lst.
void fourierpeaks(int unit);
// .m40 kept in .s45 around the peak search; the peaks the search left in .m40 shown in boxes
// "Maxima" and "Minima" of ten peaks each.
void searchglobal();
// The boxes of pass 1 (maxima) or 2 (minima) from the lines of .m40: each box its lines, the
// header first; none when the separator is missing.
std::vector<std::vector<std::string>> searchglobalboxes(const std::vector<std::string>& m40, int pass);

}  // namespace vorn
