/*
 * Tests how a conversation asset is read from scenario JSON. read writes a scenario holding only
 * the given definition, builds a Scenario and keeps it in the fixture so the conversation it owns
 * stays alive, then returns the conversation with id "talk", or null if there is none. The tests
 * cover defaults for empty options, dialogue with triggers and conditions, scalars turned into
 * text, and values of the wrong type skipped with warnings.
 */
#include "ContentFixture.h"
#include "LogCapture.h"
#include "content/AssetConversation.h"
#include "content/Condition.h"
#include "content/Conversation.h"
#include "content/Dialogue.h"
#include "content/Option.h"
#include "content/Scenario.h"
#include "core/Event.h"

#include <gtest/gtest.h>

class ConversationTest : public ContentFixture {
protected:
	// Each call replaces the stored Scenario, destroying the previous one, so a Conversation
	// returned by an earlier call must not be used afterwards.
	Conversation* read(const std::string& definition) {
		writeScenario(R"({"assets": [)" + definition + "]}");
		scenario = std::make_unique<Scenario>("assets/scenario.json");
		auto* asset = dynamic_cast<AssetConversation*>(scenario->getAsset("conversation", "talk"));
		return asset == nullptr ? nullptr : asset->conversation;
	}
	std::unique_ptr<Scenario> scenario;
};

TEST_F(ConversationTest, DefaultsOfAnEmptyDefinition) {
	// An empty option object takes the defaults of label "" and convoId "END", and a conversation
	// without dialogue keeps currentDialogue at -1.
	Conversation* c = read(R"({"id": "talk", "type": "conversation", "options": [{}]})");
	ASSERT_NE(c, nullptr);
	EXPECT_EQ(c->id, "talk");
	EXPECT_TRUE(c->dialogue.empty());
	EXPECT_EQ(c->currentDialogue, -1);
	ASSERT_EQ(c->options.size(), 1u);
	EXPECT_EQ(c->options[0]->label, "");
	EXPECT_EQ(c->options[0]->convoId, "END");
}

TEST_F(ConversationTest, DialogueTriggersAndConditions) {
	Conversation* c = read(R"({"id": "talk", "type": "conversation",
		"dialogue": [
			{"speaker": "Ann", "text": ["hello", 42, true],
			 "triggers": [{"type": "first"}, {"type": "second", "args": {"n": {"type": "int", "value": 3}}}],
			 "conditions": [{"type": "hasKey"}, {"type": "HASKEY"}]},
			{"text": "just one line"}
		],
		"options": [{"label": "Bye", "convoId": "farewell"}]})");
	ASSERT_NE(c, nullptr);
	ASSERT_EQ(c->dialogue.size(), 2u);
	Dialogue* ann = c->dialogue[0];
	EXPECT_EQ(ann->speaker, "Ann");
	// Non-string array elements are turned into text: 42 becomes "42" and true becomes "true".
	EXPECT_EQ(ann->text, (std::vector<std::string>{"hello", "42", "true"}));
	ASSERT_EQ(ann->triggers.size(), 2u);
	EXPECT_EQ(ann->triggers[0]->tag, "first");
	EXPECT_EQ(ann->triggers[1]->tag, "second");
	EXPECT_EQ(ann->triggers[1]->intData["n"], 3);
	// Every trigger is stamped with the scenario's path, which the predicate below uses to
	// recognise it.
	for (quen::Event* trigger : ann->triggers) EXPECT_EQ(trigger->stringData["scenario"], "assets/scenario.json");
	EXPECT_EQ(c->dialogue[1]->speaker, "NO_SPEAKER_DEFINED");
	EXPECT_EQ(c->dialogue[1]->text, (std::vector<std::string>{"just one line"}));
	EXPECT_EQ(c->options[0]->convoId, "farewell");

	ASSERT_EQ(ann->conditions.size(), 2u);
	std::map<std::string, std::function<bool(quen::Event*)>> predicates{
		{"hasKey", [](quen::Event* e) { return e->stringData["scenario"] == "assets/scenario.json"; }}};
	// evaluate looks a condition's tag up in this map by exact text. An unknown tag logs an error
	// and is false, and a null map makes every condition false.
	scenario->conditionImplementations = &predicates;
	EXPECT_TRUE(ann->conditions[0]->evaluate());
	LogCapture log;
	EXPECT_FALSE(ann->conditions[1]->evaluate());  // tags are compared with their letter case
	EXPECT_TRUE(log.contains(Log::Level::ERROR, "No condition implementation found for condition HASKEY"));
	scenario->conditionImplementations = nullptr;
	EXPECT_FALSE(ann->conditions[0]->evaluate());
}

TEST_F(ConversationTest, NumbersAndBooleansAreReadAsText) {
	LogCapture log;
	Conversation* c = read(R"({"id": "talk", "type": "conversation",
		"dialogue": [{"speaker": 5, "text": "hi"}, {"speaker": false}],
		"options": [{"label": 2.5, "convoId": 7}, {"label": true, "convoId": -1}]})");
	ASSERT_NE(c, nullptr);
	ASSERT_EQ(c->dialogue.size(), 2u);
	EXPECT_EQ(c->dialogue[0]->speaker, "5");
	EXPECT_EQ(c->dialogue[1]->speaker, "false");
	ASSERT_EQ(c->options.size(), 2u);
	EXPECT_EQ(c->options[0]->label, "2.5");
	EXPECT_EQ(c->options[0]->convoId, "7");
	EXPECT_EQ(c->options[1]->label, "true");
	EXPECT_EQ(c->options[1]->convoId, "-1");
	EXPECT_TRUE(log.messages(Log::Level::WARN).empty());
}

TEST_F(ConversationTest, WrongTypesWarnAndAreSkipped) {
	LogCapture log;
	Conversation* c = read(R"({"id": "talk", "type": "conversation",
		"dialogue": {"speaker": "not a list"},
		"options": ["x", {"label": ["5"], "convoId": "next"}]})");
	ASSERT_NE(c, nullptr);
	EXPECT_TRUE(c->dialogue.empty());
	ASSERT_EQ(c->options.size(), 1u);
	EXPECT_EQ(c->options[0]->label, "");
	EXPECT_EQ(c->options[0]->convoId, "next");
	Conversation* d = read(R"({"id": "talk", "type": "conversation",
		"dialogue": [{"speaker": ["A"], "text": [{"a": 1}, "ok"], "triggers": "nope"}]})");
	ASSERT_EQ(d->dialogue.size(), 1u);
	EXPECT_EQ(d->dialogue[0]->speaker, "NO_SPEAKER_DEFINED");
	EXPECT_EQ(d->dialogue[0]->text, (std::vector<std::string>{"ok"}));
	EXPECT_TRUE(d->dialogue[0]->triggers.empty());
	EXPECT_GE(log.messages(Log::Level::WARN).size(), 6u);
}
