/*
 * Parses the whitespace-separated reference table once, on the first call, and hands every caller
 * the same static vector.
 */
#include "refcells.h"

#include <fstream>
#include <sstream>
#include <string>

const std::vector<RefCell>& refcells() {
  static const std::vector<RefCell> cells = [] {
    std::vector<RefCell> out;
    std::ifstream in(VORN_TEST_DATA "/ref/cells.txt");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream s(line);
      RefCell c{};
      for (double& x : c.cell) s >> x;
      s >> c.volume;
      for (double& x : c.rec) s >> x;
      for (double& x : c.orth) s >> x;
      for (double& x : c.frac) s >> x;
      for (int& h : c.hkl) s >> h;
      s >> c.invd2;
      // A missing or unreadable number leaves the stream failed through all later reads, so an
      // incomplete record is dropped whole.
      if (s) out.push_back(c);
    }
    return out;
  }();
  return cells;
}
