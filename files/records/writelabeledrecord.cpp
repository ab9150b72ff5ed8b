/*
 * Builds one keyword record as a string, and separately sends such a string to a unit, so the text
 * can be had without writing. The position goes in as the start of the scan and comes back as the
 * length of the text.
 */
#include "files/records/writelabeledrecord.h"

#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/numbertext.h"
#include "platform/blocks/units.h"

namespace vorn {

std::string labeledrecord(std::string_view label, std::string_view text, int& pos) {
  std::string record(usedpart(label));
  std::string words(text);
  for (char& c : words)
    if (c == '\t') c = ' ';
  int k = pos < 0 ? 0 : pos;
  std::string word;
  while (k < static_cast<int>(words.size())) {
    kus(words, k, word);
    std::string w(usedpart(word));
    if (w.empty()) break;
    if (w.size() > 80) w.resize(80);
    // The "." is required, so 100 keeps its zeros, and a number with an exponent stays as it is.
    if (w.find('.') != std::string::npos &&
        w.find_first_not_of("0123456789.+-") == std::string::npos) {
      realtofreeform(w);
      w = std::string(usedpart(w));
    }
    record += ' ';
    record += w;
  }
  pos = static_cast<int>(words.size());
  if (record.size() > 256) record.resize(256);
  return std::string(usedpart(record));
}

void writelabeledrecord(int unit, std::string_view label, std::string_view text, int& pos) {
  if (unitwriterecord(unit, labeledrecord(label, text, pos)) != UnitOk) units.ErrFlag = 1;
}

}  // namespace vorn
