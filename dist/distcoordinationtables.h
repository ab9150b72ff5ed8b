// The coordination tables against t of a Dist run: per central atom, blocks of every each-th
// t point with the neighbours present there, sorted by distance, and their angles.
#pragma once
#include <string>
#include <vector>

namespace vorn {

struct DistRecord;

struct DistCoordEntry {
  std::string Name;
  float Value = 0.f, Su = 0.f;
};
struct DistCoordNeighbour {
  DistCoordEntry Distance;
  int Key = 0;  // the distance in 1e-4 A, for sorting
  std::vector<DistCoordEntry> Angles;
};

// The neighbours at point k from the .l62 records from index from (after a "#1") up to the next
// "#1": distances not above limit, all occupancies above occcut. False, with the Error, when a
// block gets more than 30 neighbours or a neighbour more than 30 angles.
bool distcoordinationcollect(const std::vector<DistRecord>& records, std::size_t from, int k, float limit,
                             std::vector<DistCoordNeighbour>& out);

}  // namespace vorn
