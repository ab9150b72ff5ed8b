/*
 * Reads, writes and looks up a small text table of atom names and part numbers, and keeps one
 * resolved copy of it for pair tests. readdisorderparts turns the file into name and part pairs,
 * loaddisorderparts matches them by name to the atoms in cm4 and stores the result in slotparts,
 * and the two pair tests read nothing but that vector. Before a load and after a clear both tests
 * therefore answer false. The vector goes by slot number, so it has to be loaded again once atoms
 * move to other slots.
 */
#include "dist/disorderparts.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "crystal/model/cm4.h"
#include "platform/blocks/file.h"
#include "platform/files/wholefiles.h"
#include "platform/messages/messages.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"

namespace vorn {

namespace {

std::string tablename(const std::string& base) { return base + ".prt"; }

// Either empty, when no part is loaded, or one longer than the atom count; the pair tests take its
// size as their upper bound.
std::vector<int> slotparts;  // by atom slot, from 1

}  // namespace

bool readdisorderpart(const std::string& word, int& part) {
  // A sign is skipped only when something follows it, so a lone "-" reaches the digit test and
  // fails there.
  std::size_t k = word.size() > 1 && (word[0] == '-' || word[0] == '+') ? 1 : 0;
  // At most three digits reach std::stoi, so it cannot overflow: "-12" gives -12, while "0012" is
  // refused for its length.
  if (k == word.size() || word.size() - k > 3) return false;
  for (std::size_t i = k; i < word.size(); ++i)
    if (word[i] < '0' || word[i] > '9') return false;
  part = std::stoi(word);
  return std::abs(part) <= MaxDisorderPart;
}

DisorderParts readdisorderparts(const std::string& base, const std::vector<std::string>* atoms) {
  const bool warn = atoms != nullptr;
  DisorderParts parts;
  std::string bytes;
  if (base.empty() || !readwholefile(tablename(base), bytes)) return parts;
  std::istringstream in(bytes);
  std::string line, lacking;
  for (int record = 1; std::getline(in, line); ++record) {
    std::istringstream words(line);
    std::string name, word, more;
    int part = 0;
    // The third extraction has to fail, so a line with a trailing word is refused as well.
    const bool read = static_cast<bool>(words >> name >> word) && !(words >> more) && readdisorderpart(word, part);
    if (!read) {
      // Blank lines pass without a warning, also those holding just a carriage return; they still
      // count in the record number.
      if (warn && line.find_first_not_of(" \t\r") != std::string::npos)
        fechybne(-1.f, -1.f, "record " + std::to_string(record) + " of " + tablename(base) + " does not read",
                 "a name and a part number within " + std::to_string(MaxDisorderPart) + " are expected", 0, 3);
      continue;
    }
    if (part == 0) continue;
    const bool known = warn && std::any_of(atoms->begin(), atoms->end(), [&](const std::string& a) { return eqigcase(a, name); });
    // An unknown name is reported but still stays in the returned table.
    if (warn && !known) lacking += (lacking.empty() ? "" : ", ") + std::to_string(record) + " (" + name.substr(0, 12) + ")";
    parts.emplace_back(name, part);
  }
  if (!lacking.empty())
    fechybne(-1.f, -1.f, tablename(base) + " names atoms the structure lacks", "records " + lacking, 0, 3);
  return parts;
}

bool writedisorderparts(const std::string& base, const DisorderParts& parts) {
  const std::string name = tablename(base);
  if (parts.empty()) {
    deletefile(name);
    return true;
  }
  // The new table is written beside the old one, which stays untouched until replacefile, so a
  // failed write does not cost the existing data.
  const std::string copy = besidecopy(name);
  {
    // The inner block closes the stream before the copy is moved into place.
    std::ofstream out(copy, std::ios::trunc);
    for (const auto& [atom, part] : parts) out << atom << ' ' << part << '\n';
    // Flushing here brings errors of buffered output to light while the copy can still be dropped.
    if (!out.flush()) {
      deletefile(copy);
      return false;
    }
  }
  if (replacefile(copy, name)) return true;
  deletefile(copy);
  return false;
}

int disorderpart(const DisorderParts& parts, const std::string& name) {
  // The first match wins when a name occurs twice.
  for (const auto& [atom, part] : parts)
    if (eqigcase(atom, name)) return part;
  return 0;
}

void loaddisorderparts(int n) {
  slotparts.clear();
  std::vector<std::string> atoms;
  for (int i = 1; i <= n; ++i) atoms.emplace_back(usedpart(cm4.Atom(i)));
  const DisorderParts parts = readdisorderparts(std::string(usedpart(file.StructureName)), &atoms);
  // slotparts stays empty here, so the pair tests end at their range check.
  if (parts.empty()) return;
  slotparts.assign(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i)
    slotparts[static_cast<std::size_t>(i)] = disorderpart(parts, std::string(usedpart(cm4.Atom(i))));
}

void cleardisorderparts() { slotparts.clear(); }

bool disorderseparated(int i, int j) {
  const int n = static_cast<int>(slotparts.size());
  if (i < 1 || j < 1 || i >= n || j >= n) return false;
  const int a = slotparts[static_cast<std::size_t>(i)], b = slotparts[static_cast<std::size_t>(j)];
  // Parts 1 and 2 are separated, and so are 1 and -1; 1 and 1, or 0 and 2, are not.
  return a != 0 && b != 0 && a != b;
}

bool disorderimageapart(int i, int j, int op, int sign, int centring) {
  const int n = static_cast<int>(slotparts.size());
  if (i < 1 || j < 1 || i >= n || j >= n) return false;
  const int a = slotparts[static_cast<std::size_t>(i)];
  // Two atoms of part -1 are apart for op 2 but not for the identity; no lattice translation
  // enters the test.
  return a < 0 && a == slotparts[static_cast<std::size_t>(j)] && (op != 1 || sign != 1 || centring != 1);
}

}  // namespace vorn
