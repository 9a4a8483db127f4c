/*
 * Reads a conversation's id, its dialogue entries and its options from JSON, keeping only the
 * object elements of each array. It owns and deletes every entry it made.
 */
#include "content/Conversation.h"

#include "content/ConversationJson.h"
#include "content/Dialogue.h"
#include "content/JsonFields.h"
#include "content/Option.h"

Conversation::Conversation(Scenario* owner, Json::Value definition) : scenario(owner) {
	id = quen::json::getString(definition, "id", "NO_ID", "a conversation");
	const std::string context = "conversation \"" + id + "\"";
	for (const Json::Value& entry : conversationObjects(definition, "dialogue", context)) {
		// Dialogue entries get the scenario; options get only their JSON.
		dialogue.push_back(new Dialogue(owner, entry));
	}
	for (const Json::Value& entry : conversationObjects(definition, "options", context)) {
		options.push_back(new Option(entry));
	}
}

Conversation::~Conversation() {
	// Both lists are deleted in reverse order, dialogue before options.
	for (auto entry = dialogue.rbegin(); entry != dialogue.rend(); ++entry) delete *entry;
	for (auto option = options.rbegin(); option != options.rend(); ++option) delete *option;
}
