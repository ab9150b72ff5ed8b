// Records of the KUMA peak table and the lines of the Bruker peak file.
#pragma once
#include <string>

namespace vorn {

// The count record: its first word within the first 80 characters, an integer.
bool kumacount(const std::string& rec, int& n);
// A peak record: the four reals (lambda times the vector, as stored) and the intensity;
// false when a field is no number.
bool kumapeakread(const std::string& rec, float* x4, int& intensity);
// The record of a peak: four reals e21.11e4, the intensity i11 and the flag i6.
std::string kumapeakwrite(const float* x4, int intensity, int flag);
// A row of three reals; false when a field is no number.
bool kumarowread(const std::string& rec, float* row);
std::string kumarowwrite(const float* row);

// A line of a .p4p file: 0 another line, 1 row r (1..3) of the matrix into row, 2 a peak
// (x in 1/A, the intensity rounded), -1 a number that cannot be read.
int p4pline(const std::string& line, int& r, float* row, float* x, int& intensity);

}  // namespace vorn
