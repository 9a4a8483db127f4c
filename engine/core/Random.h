#pragma once

// Lagged-Fibonacci generator (long lag 100, short lag 37, 30-bit numbers) with
// Knuth's published start-up and cycle routines; every draw runs a whole cycle.
void seedRandom(int seed);
float randomFloat(float min, float max);

namespace quen {
namespace rng {
constexpr int QUALITY = 1009;
constexpr long DEFAULT_SEED = 314159L;
// The published routines, exposed for their self-check.
void ranStart(long seed);
void ranArray(long aa[], int n);
long ranArrCycle();
// Forgets any seeding, as at program start.
void reset();
}
}
