// Result records of the closing pass: .m80 (unit 80), .mem (unit 81), .m83 (unit 83), and
// the "limits91:" and "number91:" records of the summary fragment (unit 89).
#pragma once
#include <string>
#include <vector>

namespace vorn {

struct Refl;

// Observed values of one reflection and domain apportioned for the result files.
struct FoParts {
  float fo1 = 0.f, fo2 = 0.f, sig1 = 0.f, sig2 = 0.f;
};

// The full records of every phase of the reflection in refl (rows: the domain rows of
// column 1, 6 integers each); with "memout" 1 the .mem record after each. fo, sigf, sigu:
// the reflection's Fo, sigma(F) and the uncertainty in use; overlap: Fo', Fo'', sigma',
// sigma'' of an untwinned reflection with an overlap partner (else null).
void m80records(const int* rows, const int* memih, float fo, float sigf, float sigu,
                const FoParts* overlap);
// The same records for the reflection r, kept in order with their units (80, 81) instead
// of written: they may be made on any thread; m80write writes them.
struct M80Line {
  int unit;
  std::string text;
};
void m80lines(const Refl& r, const int* rows, const int* memih, float fo, float sigf, float sigu,
              const FoParts* overlap, std::vector<M80Line>& out);
void m80write(const std::vector<M80Line>& lines);
// The record of a structure without atoms to calculate (only while unit 80 is open).
void m80short(float fo);
void m80end();
void m83record(float fo, float fc, float sigf, bool observed);
// "limits91:" and "number91:" of the pass.
void summary91();

}  // namespace vorn
