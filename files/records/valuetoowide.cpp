/*
 * Finds values that do not fit their output field and reports them, as a message or, in quiet
 * mode, as a text kept for valuetoowiderefused. Both ways set ErrFlag to 1.
 */
#include "files/records/valuetoowide.h"

#include <string>

#include "platform/messages/messages.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {
bool quietnow = false;
std::string refused;
}  // namespace

void setvaluetoowidequiet(bool quiet) {
  quietnow = quiet;
  // Cleared on switching either way, so valuetoowiderefused must be read before quiet mode is
  // turned off.
  refused.clear();
}

const std::string& valuetoowiderefused() { return refused; }

void valuetoowide(std::string_view file, std::string_view owner, std::string_view parameter, float value,
                  std::string_view field, int tolisting) {
  std::string shown;
  recwrite("(g13.6)", {value}, shown);
  const std::size_t first = shown.find_first_not_of(' ');
  shown = first == std::string::npos ? std::string() : shown.substr(first);
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  if (quietnow) {
    // Later refusals do not replace the first.
    if (refused.empty()) refused = std::string(parameter) + " = " + shown + " in " + std::string(file);
    units.ErrFlag = 1;
    return;
  }
  std::string where = owner.empty() ? std::string() : std::string(owner) + ", ";
  where += "parameter " + std::string(parameter) + " = " + shown + " does not fit its field " + std::string(field);
  fechybne(-1.f, -1.f, "the value is too large to be written to " + std::string(file), where, tolisting, 2);
  units.ErrFlag = 1;
}

int valuesoverflow(std::string_view field, const float* values, int n) {
  const std::string format = "(" + std::string(field) + ")";
  std::string text;
  for (int i = 0; i < n; ++i) {
    // In "f9.6" the value 123 would need the ten columns of 123.000000 and comes out as asterisks;
    // its position is returned, counted from 1.
    if (recwrite(format, {values[i]}, text) != RecOk || text.find('*') != std::string::npos) return i + 1;
  }
  return 0;
}

}  // namespace vorn
