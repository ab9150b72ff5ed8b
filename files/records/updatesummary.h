// The structure's summary .smr: labelled sections ("datred", "refine", ...) each closed by
// "end". A component writes its section into a fragment (base name, "_", label, ".tmp").
#pragma once
#include <string>
#include <string_view>

namespace vorn {

constexpr int SummaryUnit = 89;

// Puts the fragment of label in place of the section of that label (compared ignoring case),
// or after the last section; without .smr the fragment becomes it.
void updatesummary(std::string_view label);
// Copies the section label (case kept) of .smr into its fragment.
void getfromsummary(std::string_view label);
// Reads on from the summary open on unit 89 to the line whose first word is key (case kept).
// line keeps its size; k is the position after the word, word (15 characters) the word;
// k 0, a blank line and word "?" when there is none or open is 0.
void linefromsummary(std::string_view key, std::string& line, int& k, std::string& word, int open,
                     int rewind);

}  // namespace vorn
