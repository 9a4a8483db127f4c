#pragma once

#include <string>

// "year-month-day_seconds": local date without leading zeros, then seconds since 1970.
std::string getTimestamp();
