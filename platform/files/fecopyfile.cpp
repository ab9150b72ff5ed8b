#include "platform/files/fecopyfile.h"

#include "platform/strings/fieldtext.h"
#include "platform/kit/kit.h"

namespace vorn {

void fecopyfile(std::string_view source, std::string_view target) {
  ioscopyfile(usedpart(source), usedpart(target));
  infoerror(3);
}

}  // namespace vorn
