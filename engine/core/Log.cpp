/*
 * Passes each message to one optional sink kept in a function-local static, then lets either
 * switch turn a warning or error into fatal, which writes to stderr and ends the process through
 * std::_Exit, so destructors and atexit handlers never run.
 */
#include "core/Log.h"

#include <cstdio>
#include <cstdlib>

bool Log::THROW_ON_ERROR = false;
bool Log::THROW_ON_WARN = false;

namespace {
Log::Sink& sink() {
	static Log::Sink instance;
	return instance;
}
}

void Log::info(std::string message) {
	deliver(Level::INFO, message);
}

void Log::warn(std::string message) {
	deliver(Level::WARN, message);
	if (THROW_ON_WARN) fatal(message);
}

void Log::error(std::string message) {
	deliver(Level::ERROR, message);
	if (THROW_ON_ERROR) fatal(message);
}

void Log::fatal(const std::string& message) {
	std::fputs(message.c_str(), stderr);
	std::fputc('\n', stderr);
	std::fflush(stderr);
	std::_Exit(EXIT_FAILURE);
}

void Log::setSink(Sink newSink) {
	sink() = std::move(newSink);
}

void Log::reset() {
	sink() = nullptr;
	THROW_ON_ERROR = false;
	THROW_ON_WARN = false;
}

void Log::deliver(Level level, const std::string& message) {
	if (sink()) sink()(level, message);
}
