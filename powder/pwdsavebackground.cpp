/*
 * Writes the background at every point of the pattern as a two-column text file. The name is
 * settled with the user first, then the pattern is loaded and the background prepared, and only
 * then is it evaluated point by point. The record format is cut down from the one of .m92, so the
 * angles look the same in both files.
 */
#include "powder/pwdsavebackground.h"

#include <cctype>
#include <vector>

#include "crystal/const.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdm92.h"
#include "files/reflfiles/pwdp.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/strings/records.h"
#include "platform/files/structurenames.h"
#include "platform/blocks/units.h"
#include "platform/files/writelinesfile.h"
#include "powder/pwdsetbackground.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

// A repeat count is expanded before counting: (f7.2,2f7.0) splits into f7.2, f7.0, f7.0, and the
// first two give (f7.2,f7.0). A format with fewer than two descriptors comes back unchanged.
std::string firsttwodescriptors(std::string_view format) {
  std::string inner(format);
  if (!inner.empty() && inner.front() == '(') inner.erase(0, 1);
  if (!inner.empty() && inner.back() == ')') inner.pop_back();
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= inner.size() && out.size() < 2) {
    std::size_t end = inner.find(',', start);
    if (end == std::string::npos) end = inner.size();
    const std::string item = inner.substr(start, end - start);
    std::size_t k = 0;
    while (k < item.size() && std::isdigit(static_cast<unsigned char>(item[k]))) ++k;
    // An item made only of digits has no descriptor to repeat and is taken whole.
    const int repeat = k > 0 && k < item.size() ? std::stoi(item.substr(0, k)) : 1;
    for (int r = 0; r < repeat && out.size() < 2; ++r) out.push_back(k < item.size() ? item.substr(k) : item);
    start = end + 1;
  }
  if (out.size() < 2) return std::string(format);
  return "(" + out[0] + "," + out[1] + ")";
}

void pwdsavebackground() {
  const std::string base = structurebase();
  std::string name = tofield(base + ".bac", 256);
  // Asks again until the name is new or the user agrees to overwrite; cancelling or an empty name
  // leaves without writing.
  for (;;) {
    int ich = 0;
    fefilemanager("Select file where the background is to be saved", name, "*.bac", 0, 1, ich);
    if (ich != 0 || idel(name) == 0) return;
    if (!existfile(usedpart(name))) break;
    std::string shown;
    fecutname(usedpart(name), shown, 40, 1);
    infow.NInfo = 1;
    infow.TextInfo(1) = tofield("The file \"" + shown + "\" already exists", 75);
    if (feyesnoheader(-1.f, -1.f, "Do you want to rewrite it?", 1)) break;
  }
  const std::string target(usedpart(name));
  pwdm92nacti();
  if (units.ErrFlag != 0) return;
  // Has to come before the calls of pwdgetbackground in the loop.
  pwdsetbackground();
  const std::string format = firsttwodescriptors(formc.FormatM92);
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(pwdp.NPnts));
  float f[MaxBckg];
  for (int i = 1; i <= pwdp.NPnts; ++i) {
    float bkg = 0.f;
    pwdgetbackground(pwdp.DegPwd(i), bkg, f);
    std::string line;
    recwrite(format, {pwdp.DegPwd(i), bkg}, line);
    lines.push_back(line);
  }
  // All lines are collected first and the target is written in one go, so an error while loading
  // the pattern leaves an existing file untouched.
  if (!writelinesfile(target, lines)) {
    fechybne(-1.f, -1.f, "the file \"" + target + "\" could not be written", "", 0, 2);
    units.ErrFlag = 1;
  }
}

}  // namespace vorn
