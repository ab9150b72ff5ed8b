/*
 * Looks up an environment variable by its blank-trimmed name and overwrites value with the result.
 */
#include "platform/session/feosvariable.h"

#include "platform/kit/kit.h"
#include "platform/strings/fieldtext.h"

namespace vorn {

void feosvariable(std::string_view name, std::string& value) {
  std::string v;
  iosvariable(usedpart(name), v);
  value = v;
}

}  // namespace vorn
