/*
 * Writes the caption and the text to standard error, each cut to the length idel gives, and ends
 * through fatalstop.
 */
#include "platform/messages/systemmessage.h"

#include <cstdio>
#include <string>

#include "platform/fatalstop.h"
#include "platform/strings/fixedstrings.h"

namespace vorn {

void fesystemmessagestop(std::string_view caption, std::string_view text) {
  // A negative length would turn into a huge size_t and keep the whole text.
  std::string c(caption.substr(0, static_cast<size_t>(std::max(idel(caption), 0))));
  std::string t(text.substr(0, static_cast<size_t>(std::max(idel(text), 0))));
  std::fprintf(stderr, "%s\n%s\n", c.c_str(), t.c_str());
  fatalstop();
}

}  // namespace vorn
