// The molecules of the model.
#pragma once
#include "crystal/molecp.h"
