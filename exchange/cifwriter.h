// The CIF writer's line forms, its run state and its sections, shared by the section files.
// Items are named by their position (i, j) in the CIF item list.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {
struct HallOp;
}

namespace vorn::cifout {

constexpr int CifUnit = 55, FoFcUnit = 56;

// State of one run.
struct CifRun {
  bool basic = false;
  bool mode1 = false;    // basic CIF with the atoms read from the file open on M40Unit
  bool summary = false;  // .smr open on unit 89
  int extinction[3] = {0, 1, 1};  // kind, Becker-Coppens type, distribution
  float M = 0.f, V = 0.f, sV = 0.f, Dx = 0.f, sDx = 0.f;
  std::string step = "?";  // the 2theta step text of the experimental section
  std::vector<bool> used;  // per independent atom slot (from 1): its row is written
  int namewidth = 0;       // the longest used name plus 4
};

void put(std::string_view line);
std::string name(int i, int j);
void shortvalue(int i, int j, std::string_view v);
void inlinetext(int i, int j, std::string_view v);
void questionitem(int i, int j);
void questionfield(int i, int j);
// The name alone on its line and the text on the next one.
void nextlinetext(int i, int j, std::string_view v);
void loopheader(std::initializer_list<std::pair<int, int>> items);
void loopheader(const std::vector<std::pair<int, int>>& items);
std::string withsu(float v, float su, int maxdec, int signcol = 0);
std::string fixed(float v, int width, int dec);
std::string compressedint(int n);
// A real in the fixed format, shortened (trailing zeros and point) without blanks.
std::string shortreal(float v, int width, int dec);
// The words after a summary key, taken while the current word is not "?"; none when the key
// is missing.
std::vector<std::string> summarywords(const CifRun& r, std::string_view key, int count);
// Word n (from 0) of words, "?" past their end.
std::string word(const std::vector<std::string>& words, std::size_t n);

// Occupancy a and s.u. s of atom slot i as the site occupancy of a site whose symmetry has
// order m; a modulated atom's occupation waves enter as a0 or, for a crenel in more
// dimensions, as the product of its first NDimI cosine amplitudes.
void siteoccupancy(int i, int m, float& a, float& s);

// Every operator of the current phase, centring and implied inversion included; false when
// one is not on the 1/24 grid of a Hall symbol.
bool structureops(std::vector<HallOp>& ops);

void experimentaldata(CifRun& r);
void refinementdata(CifRun& r);
void modulationdata(CifRun& r);
void moleculargeometry(CifRun& r);
void structurefactors(CifRun& r);

}  // namespace vorn::cifout
