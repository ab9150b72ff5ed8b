// Index packing, sorting and search: one include for the family.
#pragma once
#include "platform/heapsort.h"
#include "platform/indexpack.h"
#include "platform/locate.h"
#include "platform/numerics.h"
#include "platform/primes.h"
