#include "refine/pass/listformats.h"

#include <algorithm>

#include "crystal/const.h"
#include "crystal/model/twin.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/baskeys.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "refine/commands/nactirefine.h"

namespace vorn {

Form form;

namespace {

// The index-count digit of a record format such as "(3i4,...".
char indexdigit(const std::string& f) { return f.size() > 1 ? f[1] : '3'; }

}  // namespace

int pwdmaxdim() {
  int n = 3;
  for (int p = 1; p <= std::max(metrics.NPhase, 1); ++p) n = std::max(n, modul.NDimPhase(p));
  return std::clamp(std::max(n, modul.NDimMax), 3, 6);
}

void setlistformats() {
  // Powder records carry the indices of the phase with the largest dimension.
  const int ndim = baskeys.PowderData != 0 ? pwdmaxdim() : modul.NDimPhase(1) > 0 ? modul.NDimPhase(1) : modul.NDim;
  const std::string n(1, static_cast<char>('0' + ndim));
  form.FormatA = "(" + n + "i4,7f10.4,i7,2a1,f9.6,f6.3,2i3)";
  form.FormatB = "(" + n + "i4,7e15.6,i7,2a1,f9.6,f6.3,2i3)";
  const std::string e = cmdref.IntValue(RefFofc) == 2 ? "e15.5" : "f12.2";
  form.FormatC = std::string("(") + indexdigit(formc.FormatRefl) + "i4,2" + e + ",f9.2,1x,a1)";
  form.FormatMem = formc.FormatM80.substr(0, 5) + "2f10.3,i5)";
  std::string h = "   h   k   l";
  static const char* more[3] = {"   m", "   n", "   p"};
  // The pieces keep their widths, so each label stands over its f10.4 column.
  for (int i = 4; i <= ndim; ++i) h += more[i - 4];
  h += "     Fo        Fc        ";
  h += "A         B        Fo-Fc    sig(Fo)  sq(wdFq)";
  h += "   nref    sinthl   ext  sc";
  if (twin.NTwin > 1) h += " tw";
  h.resize(137, ' ');
  form.Header = h;
}

}  // namespace vorn
