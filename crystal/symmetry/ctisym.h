// Symmetry operators as text: reading (ctisym), writing (codesym) and joining (makesymmst).
// An operator (R, t) maps x to R x + t; R is NDim x NDim by columns, t has NDim components.
#pragma once
#include <string>

namespace vorn {

// Text is lower-cased in place. TextOut receives NDim components of 15 characters.
// A syntax error is reported (also to the listing when ToListing = 1) and sets ErrFlag.
void ctisym(std::string& Text, float* Rot, float* Trans, std::string* TextOut, int ToListing);
// SuperForm 1 names the coordinates x1..xNDim also in three dimensions.
void codesym(const float* Rot, const float* Trans, std::string* TextOut, int SuperForm,
             int Length);
// Line (80 characters) = the NDim components joined by one blank.
void makesymmst(std::string& Line, const std::string* Texts);

}  // namespace vorn
