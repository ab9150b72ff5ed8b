/*
 * Reads the reference list of space-group settings once and hands out the same table on every
 * later call. Each line starts with a key: "setting" opens a new entry and the other keys fill the
 * last one, so the order of lines in the file matters. The absence flags are stored by position in
 * halfbox(), which makes its loop order part of the file format.
 */
#include "sgtable.h"

#include <fstream>
#include <sstream>

namespace {

RefOp readop(const std::string& rest) {
  RefOp op{};
  const std::size_t a = rest.find(';');
  const std::size_t b = rest.find(';', a + 1);
  op.text = rest.substr(0, a);
  std::istringstream r(rest.substr(a + 1, b - a - 1));
  for (int& v : op.rot) r >> v;
  std::istringstream t(rest.substr(b + 1));
  for (int& v : op.tran) t >> v;
  return op;
}

std::vector<RefSetting> load() {
  std::vector<RefSetting> table;
  std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/sg_ops.txt");
  std::string line;
  const std::size_t nbox = halfbox().size();
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t sp = line.find(' ');
    const std::string key = line.substr(0, sp);
    const std::string rest = sp == std::string::npos ? "" : line.substr(sp + 1);
    if (key == "setting") {
      table.emplace_back();
      std::istringstream s(rest);
      s >> table.back().index >> table.back().number >> table.back().hall;
      // Hall symbols are written with underscores because >> stops at a blank.
      for (char& c : table.back().hall)
        if (c == '_') c = ' ';
    } else if (table.empty()) {
      continue;
    } else if (key == "order") {
      table.back().order = std::stoi(rest);
    } else if (key == "cen") {
      std::istringstream s(rest);
      std::vector<int> v(3);
      s >> v[0] >> v[1] >> v[2];
      table.back().cen.push_back(v);
    } else if (key == "op") {
      table.back().ops.push_back(readop(rest));
    } else if (key == "gen") {
      table.back().gens.push_back(readop(rest));
    } else if (key == "absent") {
      // Hex digits, most significant first; bit i flags halfbox()[i].
      std::vector<bool>& flags = table.back().absent;
      flags.assign(nbox, false);
      const std::size_t nd = rest.size();
      for (std::size_t d = 0; d < nd; ++d) {
        // Digits are taken from the right: for "14" the 4 sets flag 2 and the 1 sets flag 4.
        const int v = std::stoi(rest.substr(nd - 1 - d, 1), nullptr, 16);
        for (int b = 0; b < 4; ++b)
          if ((v >> b) & 1) {
            const std::size_t i = 4 * d + b;
            // halfbox() has 1098 entries, while the 275 digits needed for them carry 1100 bits, so
            // the top two bits have no entry.
            if (i < nbox) flags[i] = true;
          }
      }
    }
  }
  return table;
}

}  // namespace

const std::vector<std::vector<int>>& halfbox() {
  static const std::vector<std::vector<int>> box = [] {
    std::vector<std::vector<int>> b;
    for (int h = 0; h <= 6; ++h)
      for (int k = -6; k <= 6; ++k)
        for (int l = -6; l <= 6; ++l)
          if (h > 0 || (h == 0 && k > 0) || (h == 0 && k == 0 && l > 0)) b.push_back({h, k, l});
    return b;
  }();
  return box;
}

const std::vector<RefSetting>& sgtable() {
  static const std::vector<RefSetting> table = load();
  return table;
}
