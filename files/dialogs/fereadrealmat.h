// The dialog in which a real n x n matrix is typed as n linear combinations of named axes.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// m (n x n by columns): m(j, i) is the coefficient of names(j) in row i; in and out. minv gets
// the inverse of a confirmed matrix that is not all zero. namemode 1 labels the rows with a
// prime (a'), 2 with the case swapped (H for h), otherwise as named. The tests refuse a
// singular matrix and a negative determinant. ich 0 Ok; after Esc m is as it came in.
void fereadrealmat(float x, float y, std::string_view title, const std::string* names, int namemode,
                   float* m, float* minv, int n, bool testsingular, bool testnegative, int& ich);

}  // namespace vorn
