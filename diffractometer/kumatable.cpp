/*
 * Converts single text records to numbers and back, one record per call and without any state
 * between calls. The peak and row records have fixed columns, and the writers use the same field
 * widths as the readers. The .p4p lines are split at blanks instead and recognised by their first
 * word.
 */
#include "diffractometer/kumatable.h"

#include <cctype>
#include <cmath>
#include <sstream>
#include <vector>

#include "platform/strings/records.h"

namespace vorn {

bool kumacount(const std::string& rec, int& n) {
  std::istringstream s(rec.substr(0, 80));
  std::string w;
  if (!(s >> w)) return false;
  // The character test refuses a word such as 12.5 whatever the format reader makes of it.
  return recread("(i20)", w, {n}) == RecOk && w.find_first_not_of("+-0123456789") == std::string::npos;
}

bool kumapeakread(const std::string& rec, float* x4, int& intensity) {
  int flag = 0;
  return recread("(4f21.11,i11,i6)", rec, {recarrin(x4, 4), intensity, flag}) == RecOk;
}

std::string kumapeakwrite(const float* x4, int intensity, int flag) {
  std::string s;
  recwrite("(4e21.11e4,i11,i6)", {recarr(x4, 4), intensity, flag}, s);
  return s;
}

bool kumarowread(const std::string& rec, float* row) {
  return recread("(3f21.11)", rec, {recarrin(row, 3)}) == RecOk;
}

std::string kumarowwrite(const float* row) {
  std::string s;
  recwrite("(3e21.11e4)", {recarr(row, 3)}, s);
  return s;
}

namespace {

bool number(const std::string& w, double& v) {
  std::istringstream s(w);
  // The whole word must be used up: 1.5 passes, 1.5x does not.
  s >> v;
  return !s.fail() && s.eof();
}

}  // namespace

int p4pline(const std::string& line, int& r, float* row, float* x, int& intensity) {
  std::string low = line.substr(0, 256);
  for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::istringstream s(low);
  std::vector<std::string> w;
  for (std::string t; s >> t;) w.push_back(t);
  if (w.empty()) return 0;
  if (w[0].compare(0, 3, "ort") == 0 && w[0].size() >= 4) {
    // r is set before its range is tested, so it means something only when 1 is returned.
    r = w[0][3] - '0';
    if (r < 1 || r > 3) return 0;
    if (w.size() < 4) return -1;
    for (int k = 0; k < 3; k++) {
      double v;
      if (!number(w[1 + k], v)) return -1;
      row[k] = static_cast<float>(v);
    }
    return 1;
  }
  if (w[0] == "ref05" || w[0] == "ref1k") {
    if (w.size() < 16) return -1;
    double v[14];
    for (int k = 0; k < 14; k++)
      if (!number(w[2 + k], v[k])) return -1;
    // v starts at the third word, so v[9] is word 12 of the line and v[11] to v[13] are words 14
    // to 16.
    intensity = static_cast<int>(std::lround(v[9]));
    for (int k = 0; k < 3; k++) x[k] = static_cast<float>(v[11 + k]);
    return 2;
  }
  return 0;
}

}  // namespace vorn
