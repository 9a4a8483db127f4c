/*
 * Computes an elastic ease-out value that overshoots and oscillates around start + change, with
 * the swing shrinking until the value settles there as t reaches duration.
 */
#include "core/Easing.h"

#include <cmath>

float easeOutElastic(float t, float start, float change, float duration, float period, float amplitude, float phase) {
	if (t == 0.0f) return start;
	const float u = t / duration;
	// Both endpoints are returned exactly, skipping the wave and decay terms.
	if (u == 1.0f) return start + change;
	if (period == -1.0f) period = duration * 0.3f;
	if (amplitude == -1.0f) {
		amplitude = change;
	} else if (std::fabs(change) > amplitude) {
		amplitude = change;
	}
	if (phase == -1.0f) phase = period * 0.25f;
	const float twoPi = 6.283184f;
	const float wave = static_cast<float>(std::sin(static_cast<double>((u * duration - phase) * twoPi / period)));
	// The swing halves every tenth of the duration: at u = 0.5 the decay is 2^-5, that is 1/32.
	const float decay = static_cast<float>(std::pow(2.0, static_cast<double>(-10.0f * u)));
	return wave * (decay * amplitude) + change + start;
}
