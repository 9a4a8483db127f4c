/*
 * Collects the object elements of one array member, so that conversation parsing builds one item
 * per element.
 */
#include "content/ConversationJson.h"

#include "core/Log.h"

std::vector<Json::Value> conversationObjects(const Json::Value& definition, const char* key, const std::string& context) {
	std::vector<Json::Value> result;
	// A definition that is not an object, or a member that is absent or null, gives an empty list
	// without a warning; only a member of the wrong type warns.
	if (!definition.isObject() || !definition.isMember(key) || definition[key].isNull()) return result;
	const Json::Value& list = definition[key];
	if (!list.isArray()) {
		Log::warn("\"" + std::string(key) + "\" of " + context + " is not an array; ignored.");
		return result;
	}
	for (const Json::Value& element : list) {
		if (element.isObject()) {
			result.push_back(element);
		} else {
			Log::warn("An element of \"" + std::string(key) + "\" of " + context + " is not an object; skipped.");
		}
	}
	return result;
}
