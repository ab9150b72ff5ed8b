// The molecules of the model.
#pragma once
#include "crystal/molecd.h"
#include "crystal/molecp.h"
