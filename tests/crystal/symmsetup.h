// Setting up the symmetry of phase 1 for the symmetry tests.
#pragma once
#include <string>

#include "sgtable.h"

// A fresh structure of dimension ndim: no operators, primitive, ICentro 2, errors cleared,
// console captured (so error boxes never wait).
void freshsymmetry(int ndim = 3);
// Appends an operator of part 1 read by ctisym; false on a syntax error.
bool addop(const std::string& text);
// Appends an operator of part 1 from gemmi's numbers.
void addrefop(const RefOp& op);
// Sets the centring vectors of part 1 from gemmi's list (in 24ths).
void setrefcentring(const RefSetting& s);
