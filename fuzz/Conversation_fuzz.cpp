// A conversation definition as a scenario holds it: dialogue, triggers, conditions and options,
// with every condition evaluated.
#include "FuzzHarness.h"
#include "content/Condition.h"
#include "content/Conversation.h"
#include "content/Dialogue.h"
#include "content/JsonFields.h"
#include "content/Scenario.h"
#include "core/Event.h"

#include <functional>
#include <map>

namespace {
// Made once at initialize and shared as the owner of every conversation built from input.
Scenario* owner = nullptr;
// The condition names a definition can call; each only reads the event it is given.
std::map<std::string, std::function<bool(quen::Event*)>> implementations = {
	{"hasInt", [](quen::Event* e) { return !e->intData.empty(); }},
	{"hasText", [](quen::Event* e) { return e->stringData.count("text") > 0; }},
};
}

// The scenario's default assets need the engine-basics link, and the GL, audio and font starts.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
	FuzzHarness::start(FuzzHarness::GL | FuzzHarness::AUDIO | FuzzHarness::FONTS | FuzzHarness::ENGINE_BASICS);
	owner = FuzzHarness::emptyScenario();
	// Points at the file-level map, which lives for the whole process.
	owner->conditionImplementations = &implementations;
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
	Json::Value definition;
	std::string errors;
	// Input that is not JSON ends the run quietly; only parsed definitions reach the conversation.
	if (!quen::json::parse(FuzzHarness::text(data, size), definition, errors)) return 0;
	Conversation conversation(owner, definition);
	for (Dialogue* entry : conversation.dialogue) {
		// Each condition of each dialogue entry is evaluated, so the implementations table is
		// exercised.
		for (Condition* condition : entry->conditions) condition->evaluate();
	}
	return 0;
}
