/*
 * Declares the conversation asset, whose create is the factory the type registry calls.
 */
#pragma once

#include "content/Asset.h"

class Conversation;

class AssetConversation : public Asset {
public:
	Conversation* conversation = nullptr;

	AssetConversation(Scenario* scenario, Json::Value definition);
	~AssetConversation() override;

	static AssetConversation* create(Json::Value definition, Scenario* scenario);
};
