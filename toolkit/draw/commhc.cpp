/*
 * Holds the shared picture output settings. The constructor fills the extension and label tables,
 * and resetcommhc puts a newly built block in place of the old one.
 */
#include "toolkit/draw/commhc.h"

#include "platform/strings/fieldtext.h"

namespace vorn {

Commhc commhc;

Commhc::Commhc() {
  const char* ext[NHcFormats] = {".hgl", ".ps", ".pcx", ".wmf", ".eps", ".asc", ".stf", ".drg", ".3d"};
  const char* label[NHcFormats] = {"as %HPGL file", "as PostScript file", "as PC%X file",
                                   "as %WMF file",  "as %EPS file",       "as ASC%II file",
                                   "as %stf file",  "for %Dragon",        "for %JMAP3D"};
  for (int k = 1; k <= NHcFormats; ++k) {
    // The tables count from 1 and the literals from 0: format 2 takes ext[1].
    HcExtension(k) = tofield(ext[k - 1], 4);
    HcLabel(k) = tofield(label[k - 1], 20);
  }
}

void resetcommhc() { commhc = Commhc{}; }

}  // namespace vorn
