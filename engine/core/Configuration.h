#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Json {
class Value;
}

// The engine's settings, read from a JSON file (start-up uses "data/config.json").
// The file is written only when it does not exist; changes made in memory are never saved.
class Configuration {
public:
	struct Resolution {
		std::int32_t x = 0;
		std::int32_t y = 0;
	};

	bool fullscreen = false;
	Resolution resolution;
	double fps = 0.0;
	std::int32_t rngSeed = 0;
	std::int32_t monitor = 0;
	std::string title = "Untitled";
	bool useLibOVR = false;
	bool nodeCounting = false;
	// Loudness per sound category; "master" is the overall gain.
	std::map<std::string, float> gain;

	void load(const std::string& path);
	void save(const std::string& path);
	// Back to the values before any load, as at program start.
	void reset();

private:
	void readSettings(const Json::Value& root);
	void readGains(const Json::Value& gains);
};

extern Configuration config;
