/*
 * Reads a unit's length: its stored pixels, or the last resolved value.
 */
#include "ui/UIUnit.h"

float UIUnit::getValue() const {
	return type == PIXEL ? pixels : computed;
}

float UIUnit::resolveRatio() const {
	return reference == nullptr ? 0.0f : ratio * reference->getValue();
}
