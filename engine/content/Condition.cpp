/*
 * Wraps one event read from JSON and tags it with the scenario's src. It is evaluated by looking
 * up its tag in the scenario's map of condition implementations.
 */
#include "content/Condition.h"

#include "content/Scenario.h"
#include "core/Event.h"
#include "core/Log.h"

Condition::Condition(Scenario* owner, Json::Value definition) : event(new quen::Event(definition)), scenario(owner) {
	event->setStringData("scenario", owner->src);
}

Condition::~Condition() {
	delete event;
}

bool Condition::evaluate() {
	auto* implementations = scenario->conditionImplementations;
	if (implementations != nullptr) {
		auto found = implementations->find(event->tag);
		if (found != implementations->end()) return found->second(event);
	}
	// A missing map and an unknown tag both log and count as false.
	Log::error("No condition implementation found for condition " + event->tag);
	return false;
}
