#include "core/Configuration.h"

#include "core/FileUtils.h"
#include "core/Log.h"

#include <json/json.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

Configuration config;

namespace {

// The slowest step rate taken: one step, and so one event poll, a second.
const double MIN_FPS = 1.0;

const float DEFAULT_GAIN = 1.0f;
const char* const DEFAULT_GAIN_NAMES[] = {"other", "sfx", "music", "voice", "master"};

// Parses settings text; a failure (also a top level that is no object) is logged and gives false.
bool parseSettings(const std::string& text, Json::Value& root) {
	Json::CharReaderBuilder builder;
	std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
	std::string errors;
	bool ok = false;
	try {
		ok = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
	} catch (const Json::Exception& e) {
		// The reader throws instead of reporting for input nested too deeply.
		errors = e.what();
	}
	if (ok && !root.isObject()) {
		ok = false;
		errors = "the top-level value is not an object";
	}
	if (!ok) Log::error("JSON parse failed: " + errors);
	return ok;
}

// The member `key` of `object`, or `fallback` when it is missing. A value that the JSON
// library cannot convert to `type` (it would throw) is reported and replaced by `fallback`.
Json::Value member(const Json::Value& object, const std::string& key, Json::ValueType type, const Json::Value& fallback) {
	const Json::Value value = object.get(key, fallback);
	if (value.isConvertibleTo(type)) return value;
	Log::warn("Setting \"" + key + "\" has the wrong type; the default is used.");
	return fallback;
}

bool isObjectOrNull(const Json::Value& value, const char* key) {
	if (value.isObject() || value.isNull()) return true;
	Log::warn(std::string("Setting \"") + key + "\" is not an object; it is ignored.");
	return false;
}

}

void Configuration::load(const std::string& path) {
	// Existence, not readability: a file that is there but unreadable must not be replaced.
	std::error_code ignored;
	if (!std::filesystem::exists(normalisedPath(path), ignored)) {
		fullscreen = false;
		resolution = Resolution();
		fps = 60.0;
		save(path);
	}
	createFileIfMissing(path);
	Json::Value root;
	if (parseSettings(readFile(path), root)) readSettings(root);
	if (!(std::isfinite(fps) && fps >= MIN_FPS)) {
		// 1 / fps is the step duration, and events are polled only in a step: a rate below one
		// a second (1e-320 gives an infinite duration) leaves a window that cannot be closed.
		Log::warn("Setting \"fps\" must be a positive number; 60 is used.");
		fps = 60.0;
	}
	if (rngSeed < 0) rngSeed = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::time(nullptr)));
}

void Configuration::readSettings(const Json::Value& root) {
	fullscreen = member(root, "fullscreen", Json::booleanValue, false).asBool();
	resolution = Resolution();
	const Json::Value res = root["resolution"];
	if (isObjectOrNull(res, "resolution")) {
		resolution.y = member(res, "y", Json::intValue, 0).asInt();
		resolution.x = member(res, "x", Json::intValue, 0).asInt();
	}
	fps = member(root, "fps", Json::realValue, 60.0).asDouble();
	rngSeed = member(root, "rngSeed", Json::intValue, 0).asInt();
	monitor = member(root, "monitor", Json::intValue, 0).asInt();
	useLibOVR = member(root, "useLibOVR", Json::booleanValue, false).asBool();
	nodeCounting = member(root, "nodeCounting", Json::booleanValue, false).asBool();
	title = member(root, "title", Json::stringValue, "Untitled").asString();
	readGains(root["gain"]);
}

void Configuration::readGains(const Json::Value& gains) {
	for (const char* name : DEFAULT_GAIN_NAMES) gain[name] = DEFAULT_GAIN;
	if (!isObjectOrNull(gains, "gain")) return;
	for (const std::string& name : gains.getMemberNames()) {
		const float value = static_cast<float>(member(gains, name, Json::realValue, DEFAULT_GAIN).asDouble());
		if (std::isfinite(value) && value >= 0.0f) {
			gain[name] = value;
		} else {
			Log::warn("Gain \"" + name + "\" must be a finite number of at least 0; 0 is used.");
			gain[name] = 0.0f;
		}
	}
}

void Configuration::save(const std::string& path) {
	Json::Value root(Json::objectValue);
	root["fullscreen"] = fullscreen;
	root["resolution"]["x"] = resolution.x;
	root["resolution"]["y"] = resolution.y;
	root["fps"] = fps;
	root["rngSeed"] = rngSeed;
	root["monitor"] = monitor;
	root["useLibOVR"] = useLibOVR;
	root["nodeCounting"] = nodeCounting;
	root["title"] = title;
	root["gain"] = Json::Value();
	for (const auto& entry : gain) root["gain"][entry.first] = entry.second;
	std::ofstream out(normalisedPath(path), std::ios::trunc);
	if (!out.is_open()) return;
	out << Json::writeString(Json::StreamWriterBuilder(), root);
}

void Configuration::reset() {
	*this = Configuration();
}
