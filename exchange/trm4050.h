// Export of the current structure as one file for an outside program: XTAL, CVis,
// CrystalMaker, MOLVIEW, SHELX, a structure copy, CIF and HRTEM.
#pragma once
#include <string>
#include <string_view>

namespace vorn::exchange {

// Format 0 asks, else |Format| is the format 1..8. Name blank: asked for, returned up to its
// last "."; else the file is Name and the format's extension. Title: first line of the HRTEM
// file. Ich: 0, or the file manager's code after Esc, or 1 when an overwrite was refused.
// The atoms come from the file open on M40Unit when it is open, else from the model.
void trm4050(int Format, std::string& Name, std::string_view Title, int& Ich);
// The base name of the temporary structure that format 6 moves ("#tmp#" unless set).
void trm4050tmpstructure(std::string_view base);

}  // namespace vorn::exchange
