/*
 * Checks the random number generator. A fixed sequence of seeding and array fills must end on a
 * known first value. Equal seeds must replay equal draws within the requested range, and drawing
 * before any seeding must match seeding with the default value.
 */
#include "LogCapture.h"
#include "core/Random.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Random, PublishedSelfCheck) {
	std::vector<long> a(2009);
	quen::rng::ranStart(310952L);
	for (int m = 0; m <= 2009; m++) quen::rng::ranArray(a.data(), 1009);
	EXPECT_EQ(a[0], 995235265L);
	quen::rng::ranStart(310952L);
	for (int m = 0; m <= 1009; m++) quen::rng::ranArray(a.data(), 2009);
	EXPECT_EQ(a[0], 995235265L);
}

std::vector<float> draws(int n) {
	std::vector<float> result;
	for (int i = 0; i < n; ++i) result.push_back(randomFloat(-5.0f, 5.0f));
	return result;
}

TEST(Random, EqualSeedsGiveEqualSequencesInRange) {
	LogCapture log;
	seedRandom(42);
	const std::vector<float> first = draws(50);
	seedRandom(42);
	EXPECT_EQ(draws(50), first);
	seedRandom(43);
	EXPECT_NE(draws(50), first);
	for (float f : first) {
		EXPECT_GE(f, -5.0f);
		EXPECT_LE(f, 5.0f);
	}
	EXPECT_TRUE(log.contains(Log::Level::INFO, "Seeded RNG with: 42"));
}

TEST(Random, UnseededDrawEqualsDefaultSeed) {
	quen::rng::reset();
	const std::vector<float> unseeded = draws(10);
	seedRandom(314159);
	EXPECT_EQ(draws(10), unseeded);
}
