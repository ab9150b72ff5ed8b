// The dialogs of the "plane" and "torsion" commands of the "dist" block.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

struct Planequest {
  int DefineEdw = 0, AddEdw = 0;  // dialog-local numbers of the two fields
  std::string Define = std::string(256, ' ');  // atoms defining the plane
  std::string Add = std::string(256, ' ');     // atoms whose distances from it are listed
};
extern Planequest planequest;

struct Torsionquest {
  int FirstEdw = 0;  // the first of the four atom fields
  Arr1<std::string, 4> Atom;  // 80 characters each
  Torsionquest() { Atom.fill(std::string(80, ' ')); }
};
extern Torsionquest torsionquest;

void resetplanequest();
void resettorsionquest();

void dstplane();
void dstplanereadcommand(const std::string& command, int& ich);
void dstplanewritecommand(std::string& command, int& ich);

void dsttorsion();
void dsttorsionreadcommand(const std::string& command, int& ich);
void dsttorsionwritecommand(std::string& command, int& ich);

}  // namespace vorn
