// Numbers of modulation waves of atoms and molecular positions: the group dialogs, the
// bodies that apply new counts to one object, and the dialog that asks for the counts.
#pragma once

namespace vorn {

// Counts 1..32 set a kind's waves, 0 removes them, above 32 (or below 0) keep each object's own.
void atmod();
void atmodi(int i, const int* counts);  // counts(1..7)
void molmod();
void molmodi(int p, int m, const int* counts);  // counts(1..3)
// The dialog "Number of modulation waves" for n kinds; ich 0 when confirmed.
void readmod(int* counts, int n, int& ich);
// Position slot of the j-th molecular position counted molecule by molecule; -1 beyond them.
int molposition(int j);

}  // namespace vorn
