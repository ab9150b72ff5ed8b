// Index packing, sorting and search: one include for the family.
#pragma once
#include "platform/maths/heapsort.h"
#include "platform/maths/indexpack.h"
#include "platform/maths/locate.h"
#include "platform/maths/numerics.h"
#include "platform/maths/primes.h"
