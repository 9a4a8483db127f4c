/*
 * Asset holding one Conversation built from the same JSON definition, which it owns and deletes.
 */
#include "content/AssetConversation.h"

#include "content/Conversation.h"

AssetConversation::AssetConversation(Scenario* owner, Json::Value definition) : Asset(owner, definition) {
	// The conversation reads "id" from the definition again by itself.
	conversation = new Conversation(owner, definition);
}

AssetConversation::~AssetConversation() {
	delete conversation;
}

AssetConversation* AssetConversation::create(Json::Value definition, Scenario* scenario) {
	return new AssetConversation(scenario, definition);
}
