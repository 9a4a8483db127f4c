/*
 * Drives seedRandom and randomFloat: ranStart fills the state from a seed, ranArray advances it
 * while writing n numbers, and ranArrCycle writes a QUALITY-long batch and returns its first
 * number, seeding with DEFAULT_SEED when nothing has seeded yet.
 */
#include "core/Random.h"

#include "core/Log.h"

#include <string>

namespace quen {
namespace rng {
namespace {
constexpr int KK = 100;
constexpr int LL = 37;
constexpr long MM = 1L << 30;
constexpr int TT = 70;

long modDiff(long x, long y) {
	// The mask keeps 30 bits, so modDiff(3, 5) gives 2^30 - 2 rather than -2.
	return (x - y) & (MM - 1);
}

long ranX[KK];
long ranArrBuf[QUALITY];
long ranArrDummy = -1;
// Pointing ranArrPtr at ranArrDummy means never started; ranStart moves it to ranArrStarted.
long ranArrStarted = -1;
long* ranArrPtr = &ranArrDummy;
}

void ranArray(long aa[], int n) {
	int i, j;
	for (j = 0; j < KK; j++) aa[j] = ranX[j];
	// n must be at least KK, and aa must hold n entries.
	for (; j < n; j++) aa[j] = modDiff(aa[j - KK], aa[j - LL]);
	for (i = 0; i < LL; i++, j++) ranX[i] = modDiff(aa[j - KK], aa[j - LL]);
	for (; i < KK; i++, j++) ranX[i] = modDiff(aa[j - KK], ranX[i - LL]);
}

void ranStart(long seed) {
	int t, j;
	long x[KK + KK - 1];
	long ss = (seed + 2) & (MM - 2);
	for (j = 0; j < KK; j++) {
		x[j] = ss;
		ss <<= 1;
		if (ss >= MM) ss -= MM - 2;
	}
	x[1]++;
	for (ss = seed & (MM - 1), t = TT - 1; t;) {
		for (j = KK - 1; j > 0; j--) x[j + j] = x[j], x[j + j - 1] = 0;
		for (j = KK + KK - 2; j >= KK; j--) {
			x[j - (KK - LL)] = modDiff(x[j - (KK - LL)], x[j]);
			x[j - KK] = modDiff(x[j - KK], x[j]);
		}
		if (ss & 1) {
			for (j = KK; j > 0; j--) x[j] = x[j - 1];
			x[0] = x[KK];
			x[LL] = modDiff(x[LL], x[KK]);
		}
		if (ss) ss >>= 1;
		else t--;
	}
	for (j = 0; j < LL; j++) ranX[j + KK - LL] = x[j];
	for (; j < KK; j++) ranX[j - LL] = x[j];
	for (j = 0; j < 10; j++) ranArray(x, KK + KK - 1);
	ranArrPtr = &ranArrStarted;
}

long ranArrCycle() {
	if (ranArrPtr == &ranArrDummy) ranStart(DEFAULT_SEED);
	ranArray(ranArrBuf, QUALITY);
	ranArrBuf[KK] = -1;
	ranArrPtr = ranArrBuf + 1;
	return ranArrBuf[0];
}

void reset() {
	ranArrPtr = &ranArrDummy;
}
}
}

void seedRandom(int seed) {
	Log::info("Seeded RNG with: " + std::to_string(seed));
	quen::rng::ranStart(seed);
}

float randomFloat(float min, float max) {
	const float r = static_cast<float>(quen::rng::ranArrCycle());
	// Example: r = 2^29 gives 0.5, so min 2 and max 4 give 3.
	const float scale = 1.0f / static_cast<float>(1L << 30);
	return r * scale * (max - min) + min;
}
