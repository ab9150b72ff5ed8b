#include "dist/disorderparts.h"

#include <fstream>
#include <sstream>

#include "crystal/model/cm4.h"
#include "platform/blocks/file.h"
#include "platform/files/wholefiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"

namespace vorn {

namespace {

std::string tablename(const std::string& base) { return base + ".prt"; }

std::vector<int> slotparts;  // by atom slot, from 1

}  // namespace

DisorderParts readdisorderparts(const std::string& base) {
  DisorderParts parts;
  std::string bytes;
  if (base.empty() || !readwholefile(tablename(base), bytes)) return parts;
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name;
    int part = 0;
    if (words >> name >> part && part != 0) parts.emplace_back(name, part);
  }
  return parts;
}

bool writedisorderparts(const std::string& base, const DisorderParts& parts) {
  const std::string name = tablename(base);
  if (parts.empty()) {
    deletefile(name);
    return true;
  }
  const std::string copy = besidecopy(name);
  {
    std::ofstream out(copy, std::ios::trunc);
    for (const auto& [atom, part] : parts) out << atom << ' ' << part << '\n';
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
  for (const auto& [atom, part] : parts)
    if (eqigcase(atom, name)) return part;
  return 0;
}

void loaddisorderparts(int n) {
  slotparts.clear();
  const DisorderParts parts = readdisorderparts(std::string(usedpart(file.StructureName)));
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
  return a != 0 && b != 0 && a != b;
}

bool disorderimageapart(int i, int j, int op, int sign, int centring) {
  const int n = static_cast<int>(slotparts.size());
  if (i < 1 || j < 1 || i >= n || j >= n) return false;
  const int a = slotparts[static_cast<std::size_t>(i)];
  return a < 0 && a == slotparts[static_cast<std::size_t>(j)] && (op != 1 || sign != 1 || centring != 1);
}

}  // namespace vorn
