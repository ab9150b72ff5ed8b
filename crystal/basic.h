// The structure model that almost every routine reads: symmetry, metrics, modulation,
// composite parts, commensurate description, twins, waves, atom types and composition.
#pragma once
#include "crystal/atomy.h"
#include "crystal/cabs.h"
#include "crystal/commen.h"
#include "crystal/comp.h"
#include "crystal/params.h"
#include "crystal/scal.h"
#include "crystal/twin.h"
#include "crystal/waves.h"
#include "platform/metrics.h"
#include "platform/modul.h"
#include "platform/symm.h"
#include "platform/units.h"
