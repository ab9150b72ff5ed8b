/*
 * Checks a typed list of parameter names word by word and respells it in place, stopping at the
 * first failure. testparamstring cuts out the words and checkword judges each: the name through
 * the readers installed in parameternames, the atoms in brackets through testatomstring.
 */
#include "files/records/testparamstring.h"

#include <string_view>

#include "files/records/testatomstring.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"

namespace vorn {

ParameterNames parameternames;

void resetparameternames() { parameternames = ParameterNames{}; }

std::string parametername(int k, std::string& owner) {
  owner.clear();
  if (parameternames.indexname == nullptr) return "";
  std::string name;
  parameternames.indexname(k, owner, name);
  owner = std::string(usedpart(owner));
  return std::string(usedpart(name));
}

namespace {

void setmessage(std::string& message, std::string_view text) {
  // The size on entry is the caller's limit; an empty message takes the whole text.
  message = message.empty() ? std::string(text) : tofield(text, static_cast<int>(message.size()));
}

bool separator(char c) { return c == ' ' || c == '\t'; }

bool wild(std::string_view s) {
  return s.find('*') != std::string_view::npos || s.find('?') != std::string_view::npos;
}

bool readers() { return parameternames.ktera != nullptr && parameternames.kterasc != nullptr; }

// The readers respell the name they are given; they work on a copy here.
int atomparameter(std::string_view name) {
  std::string copy(name);
  return parameternames.ktera(copy);
}

int overallparameter(std::string_view name) {
  std::string copy(name);
  return parameternames.kterasc(copy);
}

// One word checked; word comes back lowered outside the brackets. Returns the message.
std::string checkword(std::string& word, int wildok) {
  mala(word);
  const std::size_t open = word.find('[');
  if (open == std::string::npos) {
    // A bare name with a wildcard passes without being looked up.
    if (wild(word) || !readers()) return "";
    // A name that the atom reader knows needs its atoms in brackets, so a bare one is refused.
    if (atomparameter(word) != 0) return "atom/molecule name \"" + word + "\" missing";
    if (overallparameter(word) < 1) return "parameter \"" + word + "\" doesn't exist";
    return "";
  }
  const std::string name = word.substr(0, open);
  if (!wild(name) && readers() && atomparameter(name) == 0) return "parameter \"" + name + "\" doesn't exist";
  // At least one character must stand between the brackets: "x[a]" has 4 characters, with open = 1
  // just the 1 + 3 needed; "x[]" has 3 and gets the same message.
  if (word.back() != ']' || word.size() < open + 3)
    return "the character \"]\" missing : \"" + word + "\"";
  // The atom names keep the capitalisation that the atom check gives them.
  std::string atoms = word.substr(open + 1, word.size() - open - 2);
  std::string message;
  // message is still empty here, so testatomstring does not cut its text.
  testatomstring(atoms, wildok, 0, 1, 0, message);
  word = name + "[" + std::string(usedpart(atoms)) + "]";
  return std::string(usedpart(message));
}

}  // namespace

void testparamstring(std::string& text, int wildok, std::string& message) {
  setmessage(message, "");
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && separator(text[i])) ++i;
    if (i >= text.size()) break;
    const std::size_t start = i;
    while (i < text.size() && !separator(text[i])) ++i;
    std::string word = text.substr(start, i - start);
    const std::string failure = checkword(word, wildok);
    // Put back before the result is looked at: a refused word is respelled too, those after it
    // stay as typed.
    text.replace(start, i - start, word);
    if (!failure.empty()) {
      setmessage(message, failure);
      return;
    }
  }
}

}  // namespace vorn
