// One drawatom command: disabled mark, atom, colour and bond limit.
#include <string>

#include "contour/contour.h"
#include "contour/sections/nacticontour.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/numbertext.h"
#include "toolkit/draw/axes.h"

namespace vorn {

// Fills entry n; an n outside 1 to ConMaxDrawAtoms changes nothing. "!drawatom Fe1 Default 2.5"
// gives a disabled entry for Fe1 with colour 0 and limit 2.5.
void conreaddrawatstring(const std::string& text, int& n, int length) {
  std::string t = text.substr(0, std::max(0, std::min<int>(length, static_cast<int>(text.size()))));
  Drawatc& d = drawatc;
  if (n < 1 || n > ConMaxDrawAtoms) return;
  const std::size_t f = t.find_first_not_of(' ');
  d.DrawAtomOff(n) = f != std::string::npos && t[f] == '!' ? 1 : 0;
  // The mark is blanked so that the keyword is still the first word.
  if (d.DrawAtomOff(n) == 1) t[f] = ' ';
  int k = 0;
  std::string w;
  kus(t, k, w);  // the keyword
  kus(t, k, w);
  std::string atom(usedpart(w));
  uprat(atom);
  d.DrawAtomText(n) = tofield(atom, 80);
  kus(t, k, w);
  d.DrawAtomColour(n) = eqigcase(usedpart(w), "Default") ? 0 : colororder(usedpart(w));
  // Stands when no limit follows the colour.
  d.DrawAtomBond(n) = 2.f;
  if (k < static_cast<int>(t.size()) && t.find_first_not_of(' ', k) != std::string::npos) {
    float limit = 0.f;
    int ich = 0;
    // An unreadable limit lowers n, so the caller's count no longer includes this entry.
    sttoreal(t, k, &limit, 1, false, ich);
    if (ich != 0)
      --n;
    else
      d.DrawAtomBond(n) = limit;
  }
}

}  // namespace vorn
