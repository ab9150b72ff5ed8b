// The parser of the text of a user equation: "dependent = term term ...", with parameters
// named as "x[C1]", numbers and the symbolic constants cq of the modulation vectors.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// Parses text into entry NEq + 1 of the equation store; success counts the entry, failure
// leaves NEq as it was. text comes back without blanks and lower-cased.
void vazba(std::string& text);

// The next token of text after position k (1-based, left on the last character taken).
// stopmode: characters are copied up to one that belongs to set, whose number (1-based) is
// returned (0 when the text ended first). Otherwise characters are copied while they belong
// to set, the first from all of it, later ones from set[restart - 1 ..]; returns 0.
// The word is cut or blank-padded to wordlen (0 keeps it whole).
int kusz(std::string_view text, int& k, std::string& word, std::string_view set, bool stopmode,
         int restart, int wordlen = 0);

// The value of a symbolic constant "cq" + i [j [k]]: component i of modulation vector j of
// composite part k of the first phase (missing digits are 1). err 1 when name is no such one.
float refsmbconst(std::string_view name, int& err);

}  // namespace vorn
