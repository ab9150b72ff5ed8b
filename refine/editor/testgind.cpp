/*
 * Checks a reflection group letter by letter and an index condition through rovnice, answering
 * each time with an 80-character message that is blank on success.
 */
#include "platform/strings/fieldtext.h"
#include "crystal/model/modul.h"
#include "refine/editor/refscaledontuse.h"
#include "refine/commands/rovnice.h"

namespace vorn {

void testgind(const std::string& group, std::string& message) {
  const std::string g(usedpart(group));
  bool ok = static_cast<int>(g.size()) == modul.NDim;
  for (int i = 0; ok && i < modul.NDim; ++i) {
    const char c = g[static_cast<std::size_t>(i)];
    // In four dimensions "h0lm" passes, while "hlkm" fails at its second letter.
    ok = c == "hklmnp"[i] || c == '0';
  }
  message = ok ? std::string(80, ' ') : tofield("unacceptable group of reflections : " + g, 80);
}

void testcind(const std::string& condition, std::string& message) {
  int coef[6] = {}, ind[6] = {}, constant = 0, modulus = 0;
  rovnice(usedpart(condition), "hklmnp", coef, ind, constant, modulus);
  // A first coefficient above 6 is taken as the sign that the condition could not be read.
  message = coef[0] <= 6 ? std::string(80, ' ')
                         : tofield("incorrect condition : " + std::string(usedpart(condition)), 80);
}

}  // namespace vorn
