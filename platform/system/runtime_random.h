// The runtime's pseudo-random generator the bubble emitters draw from:
// values 0 ... 32767 from a linear congruential sequence (multiplier
// 214013, increment 2531011, bits 16 ... 30 of the state), the same
// sequence for the same seed on every machine.
#pragma once

// Seeds the sequence; ignored once the run has fixed the seed (--seed).
void RuntimeSeed(unsigned int seed);
int RuntimeRand();

// Seeds the sequence with `seed` now and makes later RuntimeSeed calls
// (the saver seeds with the time) keep it.
void FixRuntimeSeed(unsigned int seed);
