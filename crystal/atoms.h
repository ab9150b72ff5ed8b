// The atoms of the model with their keys and orthogonalised functions.
#pragma once
#include "crystal/model/cm4.h"
#include "crystal/model/keys.h"
#include "crystal/model/ortho.h"
