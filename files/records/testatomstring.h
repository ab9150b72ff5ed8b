// Check of a typed list of atom names, as the command editors take it.
#pragma once
#include <string>

namespace vorn {

// text is shifted to its first non-blank character and each word normalised in place (lower
// case, capital first letter). The words are checked in order: wildcards (wildok), molecule
// positions "Mol#n" (molok), symmetry references "Atom#s2..." (symmok); usecalc 1 looks only
// among the first NAtCalc atoms. message blank when all pass, else the first failure (cut to
// the size of message when it has one).
void testatomstring(std::string& text, int wildok, int usecalc, int molok, int symmok,
                    std::string& message);

}  // namespace vorn
