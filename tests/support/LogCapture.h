/*
 * Entries are kept in order of arrival. Copying is deleted because the installed sink points at
 * this one object.
 */
#pragma once

#include "core/Log.h"

#include <string>
#include <vector>

// Collects every log message while alive; restores a silent log afterwards.
class LogCapture {
public:
	struct Entry {
		Log::Level level;
		std::string message;
	};

	LogCapture();
	~LogCapture();
	LogCapture(const LogCapture&) = delete;
	LogCapture& operator=(const LogCapture&) = delete;

	// The reference stays valid until clear or destruction.
	const std::vector<Entry>& entries() const { return captured; }
	std::vector<std::string> messages(Log::Level level) const;
	bool contains(Log::Level level, const std::string& message) const;
	void clear() { captured.clear(); }

private:
	std::vector<Entry> captured;
};
