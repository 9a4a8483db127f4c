#pragma once

#include <functional>
#include <string>

// The engine's log. Messages are built by the caller and, by default, shown nowhere;
// a sink can be installed to see them (tests do). Either fatal switch turns its level
// into an immediate stop that writes the message to standard error first.
class Log {
public:
	enum class Level { INFO, WARN, ERROR };
	using Sink = std::function<void(Level, const std::string&)>;

	static bool THROW_ON_ERROR;
	static bool THROW_ON_WARN;

	static void info(std::string message);
	static void warn(std::string message);
	static void error(std::string message);

	// Ends the process at once with a failure status, after writing the message to stderr.
	[[noreturn]] static void fatal(const std::string& message);

	static void setSink(Sink sink);
	// Back to the start-up state: no sink, both switches off.
	static void reset();

private:
	static void deliver(Level level, const std::string& message);
};
