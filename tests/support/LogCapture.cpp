/*
 * Installs a sink that records each log message with its level for the object's lifetime, and
 * answers filtered lookups over the entries.
 */
#include "LogCapture.h"

#include <algorithm>

LogCapture::LogCapture() {
	// The lambda holds this, so the destructor resets the sink before the object is gone.
	Log::setSink([this](Log::Level level, const std::string& message) { captured.push_back({level, message}); });
}

LogCapture::~LogCapture() {
	Log::setSink(nullptr);
}

std::vector<std::string> LogCapture::messages(Log::Level level) const {
	std::vector<std::string> result;
	for (const Entry& e : captured) {
		if (e.level == level) result.push_back(e.message);
	}
	return result;
}

bool LogCapture::contains(Log::Level level, const std::string& message) const {
	return std::any_of(captured.begin(), captured.end(),
					   [&](const Entry& e) { return e.level == level && e.message == message; });
}
