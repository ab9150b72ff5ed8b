// The structure model that almost every routine reads: symmetry, metrics, modulation,
// composite parts, commensurate description, twins, waves, atom types and composition.
#pragma once
#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/commen.h"
#include "crystal/model/comp.h"
#include "crystal/params.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "crystal/model/waves.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
