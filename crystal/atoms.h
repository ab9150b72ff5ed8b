// The atoms of the model with their keys and orthogonalised functions.
#pragma once
#include "crystal/cm4.h"
#include "crystal/keys.h"
#include "crystal/ortho.h"
