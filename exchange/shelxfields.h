// Numeric fields of SHELX instruction records: the parameter codes with their free
// variables, minus signs written without a blank, and continuation lines ("=").
#pragma once
#include <string>

namespace vorn {

// Free variables of the file being imported: FV(k) is SHELX free variable k + 1 (the first
// FVAR number is the scale). Kept between imports; a variable no FVAR record defines keeps
// what the last import left.
constexpr int MaxShelxFv = 99;
// The reflections of a SHELX file come in with ten times their intensities: the scale of F
// between the two is the square root of 10.
constexpr float ShelxScaleRatio = 3.1622777f;
struct ShelxFree {
  float FV[MaxShelxFv + 1] = {};  // FV[1..MaxShelxFv]
  float& at(int k) { return FV[k]; }
};
extern ShelxFree shelxfree;

// The free variable k a parameter code refers to (FV(k), SHELX free variable k + 1; 0 for a
// plain or fixed value), the multiplier p and whether the value is p (1 - FV(k)) rather
// than p FV(k). Without a free variable p is the plain value.
int shelxtie(float code, float& p, bool& complement);
// Whether a parameter code fixes its value: 10 + value (free variable 1), not tied to another.
bool shelxfixed(float code);
// A parameter as SHELX writes it (10 + value fixed, 10 m + p tied to free variable m) turned
// into its plain value, in place.
void shelxgetpar(float& value);
// Puts a blank before every "-" that follows another character, from the right; the line is
// kept to 80 characters. A "-" of an exponent (a letter e or d behind a digit) stays, so
// 1.5e-03 remains one number.
void shelxseparminus(std::string& line);
// While word is "=", reads the next line of the instruction file (unit 44) into line (with
// shelxseparminus when separate is 1) and takes its first word; position follows. At the end
// of the file the word is left blank and the line exhausted. linesread, when given, counts
// the lines read.
void dalsishelx(std::string& word, std::string& line, int& position, int separate,
                int* linesread = nullptr);

}  // namespace vorn
