/*
 * Edits atom names and type texts held as blank-padded fields. Two functions work on the text they
 * are given, while the third reads types from the atom list and writes new names into cm4.
 */
#include "crystal/atoms/atomnames.h"

#include <vector>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/records.h"

namespace vorn {

void getpureattype(const std::string& attype, std::string& pure) {
  const std::string_view used = usedpart(attype);
  const std::size_t end = used.find_first_of("0123456789.+-#");
  const std::string_view lead = used.substr(0, end);
  pure = tofield(lead, static_cast<int>(pure.size()));
}

void deletexyzfromatomname(std::string& name) {
  const std::size_t first = name.find('#');
  if (first == std::string::npos) return;
  const std::size_t size = name.size();
  const std::size_t second = name.find('#', first + 1);
  if (second != std::string::npos) {
    // The second # stays as the start of the operator codes; if nothing follows, it ends the text
    // and is blanked below.
    std::string edited = name.substr(0, first) + name.substr(second);
    edited.resize(size, ' ');
    const std::size_t last = edited.find_last_not_of(' ');
    if (last != std::string::npos && edited[last] == '#') edited[last] = ' ';
    name = edited;
    return;
  }
  const std::string_view rest = std::string_view(name).substr(first + 1);
  // With a single #, an x tells a coordinate expression from codes such as s2.
  if (rest.find_first_of("xX") != std::string_view::npos)
    name.replace(first, size - first, size - first, ' ');
}

void renameatomsaccordingtoatomtype(int n) {
  const int phase = metrics.KPhase;
  std::vector<int> count(MaxAtType + 1, 0);
  for (int i = 1; i <= n; ++i) {
    // Slots between NAtInd and 501 are skipped and do not advance the count.
    if (!(i <= cm4.NAtInd || i >= 501)) continue;
    if (cm4.AtPhase(i) != phase) continue;
    const int t = cm4.AtType(i);
    if (t < 1 || t > MaxAtType) continue;
    ++count[t];
    std::string name;
    // The first iron atom is written as "Fe   1" and zhusti closes the gap.
    recwrite("(a2,i4)", {atomy.AtTypeName(t, phase).substr(0, 2), count[t]}, name);
    zhusti(name);
    cm4.Atom(i) = tofield(usedpart(name), 8);
  }
}

}  // namespace vorn
