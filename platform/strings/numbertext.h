// Numbers as text: reading integers, reals and fractions at a running position, values with
// their standard uncertainty, free-form number texts, fractions, Roman numerals, integers.
//
// Arrays are passed as a pointer to element 1. An out-text gets the whole result when len is 0,
// else it is cut or blank-padded to len characters. In/out texts keep their size.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// ich: 0 all read; 1 illegal number (k back where it was); numbers read + 2 when s ran out.
void sttoint(std::string_view s, int& k, int* iv, int n, bool report, int& ich);
void sttoreal(std::string_view s, int& k, float* x, int n, bool report, int& ich);
// ich = 1 when s is not a number or a fraction (also for a zero denominator).
float fract(std::string_view s, int& ich);
void tofract(float x, std::string& s, int len = 0);
void fractvectonomdenform(float* v, float& den, int n, int& ich);
void roundesd(std::string& s, float value, float esd, int maxdec, int signcol, int freeform,
              int len = 0);
void zdrcnicisla(std::string& s, int n);
void realtofreeform(std::string& s);
int exponent10(float x);
void ntostring(int n, std::string& s, int len = 0);
// For n below 1 s is left unchanged.
void romannumber(int n, std::string& s, int len = 0);

}  // namespace vorn
