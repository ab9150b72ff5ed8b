// The console wait after a message when no graphics exist.
#include <string>

#include "platform/messages/console.h"
#include "platform/messages/messages.h"

namespace vorn {

void cekejnaenter() {
  consolewrite(" Press enter to continue ");
  std::string line;
  consoleread(line);  // end of input counts as Enter
}

}  // namespace vorn
