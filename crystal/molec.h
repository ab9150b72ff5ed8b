// The molecules of the model.
#pragma once
#include "crystal/model/molecd.h"
#include "crystal/model/molecp.h"
