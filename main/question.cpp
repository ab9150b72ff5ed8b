/*
 * Puts a yes/no question in the middle of the screen, through feyesno alone or, with information
 * lines, through the infow block and feyesnoheader.
 */
#include "main/question.h"

#include "platform/strings/fieldtext.h"
#include "platform/blocks/infow.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

bool askyesno(std::initializer_list<std::string_view> lines, std::string_view question,
              bool yesdefault) {
  const int def = yesdefault ? 1 : 0;
  if (lines.size() == 0) return feyesno(-1.f, -1.f, question, def);
  infow.NInfo = 0;
  // Lines beyond MaxInfo are dropped silently.
  for (std::string_view l : lines)
    if (infow.NInfo < MaxInfo) infow.TextInfo(++infow.NInfo) = tofield(l, 75);
  return feyesnoheader(-1.f, -1.f, question, def);
}

}  // namespace vorn
