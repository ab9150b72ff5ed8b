#include "main/question.h"

#include <string>

#include "platform/console.h"

namespace vorn {

bool askyesno(std::initializer_list<std::string_view> lines, std::string_view question,
              bool yesdefault) {
  for (std::string_view l : lines) consolewrite(" " + std::string(l));
  consolewrite(" " + std::string(question) + (yesdefault ? " (Y/n)" : " (y/N)"));
  std::string answer;
  consoleread(answer);
  size_t k = answer.find_first_not_of(' ');
  if (k == std::string::npos) return yesdefault;
  return answer[k] == 'y' || answer[k] == 'Y';
}

}  // namespace vorn
