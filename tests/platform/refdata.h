// Reading the committed reference tables of tests/data/ref/: lines without the '#' comments,
// numbers split at blanks.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vorntest {

inline std::vector<std::string> reflines(const std::string& name) {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/" + name);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

inline std::vector<double> numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  double x;
  while (in >> x) v.push_back(x);
  return v;
}

}  // namespace vorntest
