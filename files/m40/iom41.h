// The powder and profile parameter file .m41: a keyword section followed by groups of
// refinable values, per phase.
#pragma once
#include <string_view>

namespace vorn {

// k below 1 reads, otherwise writes, on the unit M40Unit opened by the caller. listing 1 copies
// the messages to the listing and echoes the value lines read. name is used by the carry-over
// of the powder cells into .m50 (k = 1 only). A failure sets ErrFlag = 1.
void iom41(int k, int listing, std::string_view name);

// The 20 keywords of the keyword section, slots 1..20.
constexpr int M41NKeys = 20;
extern const char* const M41Keywords[M41NKeys];

}  // namespace vorn
