/*
 * Formats the current time as the local calendar date plus raw epoch seconds, filling a local tm
 * through each platform's reentrant localtime call.
 */
#include "core/Timestamp.h"

#include <cstdint>
#include <ctime>

std::string getTimestamp() {
	const std::time_t now = std::time(nullptr);
	std::tm local{};
#ifdef _WIN32
	localtime_s(&local, &now);
#else
	localtime_r(&now, &local);
#endif
	return std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" +
		   std::to_string(local.tm_mday) + "_" + std::to_string(static_cast<std::int64_t>(now));
}
