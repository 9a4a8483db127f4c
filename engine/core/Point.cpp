/*
 * Builds a point from its two coordinates; the Node part keeps its defaults.
 */
#include "core/Point.h"

namespace quen {

Point::Point(float pointX, float pointY) : x(pointX), y(pointY) {}

}
