// Stored lattices of the indexing tool, their comparison, and the peak table written from it.
#pragma once
#include <string>

namespace vorn {

// The current lattice appended to the work file; false (with the error) when ten are stored.
bool drkumastore();
// Lattice k (1..NStored) read back: counters, peaks' vectors and flags, and UB; false when
// the work file cannot be read or holds no block k.
bool drkumarestoreblock(int k);
// The menu of stored lattices, then the chosen block.
void drkumarestore();
// T = U2^-1 . U1 of the stored lattices k1 and k2 (by columns); lattice #2's block is read
// last, so its peak flags stay. False when a block cannot be read.
bool drkumacomparematrix(int k1, int k2, float* t);
// The dialog "Relationship between stored lattices"; it closes with lattice #1 in place.
void drkumacompare();
// The peaks and the current matrix as a KUMA peak table, written through a copy renamed into
// place; false when it cannot be written.
bool drkumasavetable(const std::string& name);
// File question, the rewrite question, then the table.
void drkumasave();

}  // namespace vorn
