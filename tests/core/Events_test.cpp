/*
 * Tests quen::EventManager, where listeners are registered per tag. Events queued by triggerEvent
 * or queueEvent are dispatched in update, while handle dispatches an event the caller keeps. The
 * manager owns every queued event and frees it once dispatched or when the manager is destroyed,
 * even when a listener throws or deletes the manager mid-dispatch. Events built from JSON take
 * their tag from type and typed arguments from args, and errors are logged through LogCapture.
 */
#include "LogCapture.h"
#include "core/EventManager.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <sstream>
#include <string>
#include <vector>

using quen::Event;
using quen::EventManager;

namespace {

// Counts its deletions, so tests see which events the manager freed.
struct CountedEvent : Event {
	// Shared by every test, so each test that counts deletions sets it back to 0 first.
	static int deleted;
	explicit CountedEvent(const char* tag) : Event(tag) {}
	~CountedEvent() override { ++deleted; }
};
int CountedEvent::deleted = 0;

// If the text is not valid JSON, the reader's message is recorded as a test failure, and the value
// is still returned.
Json::Value parse(const std::string& text) {
	Json::Value value;
	std::string errors;
	std::istringstream in(text);
	EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, &errors)) << errors;
	return value;
}

}

TEST(Events, ListenersRunOnUpdateInRegistrationOrder) {
	EventManager manager;
	std::vector<std::string> calls;
	for (const char* name : {"first", "second"}) {
		manager.addEventListener("click", [&, name](Event* e) {
			calls.push_back(name);
			EXPECT_EQ(e->handledBy, &manager);
			EXPECT_EQ(e->queuedBy, &manager);
		});
	}
	// Tags match case for case, so this listener never runs for "click".
	manager.addEventListener("Click", [&](Event*) { calls.push_back("wrong case"); });
	manager.triggerEvent("click");
	EXPECT_TRUE(calls.empty());  // queuing never calls a listener
	ASSERT_EQ(manager.events.size(), 1u);
	manager.update(nullptr);
	// Both listeners ran once, in the order they were registered, and the queue is empty after the
	// update.
	EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
	EXPECT_TRUE(manager.events.empty());
}

TEST(Events, EventsQueuedDuringDispatchRunInTheSameUpdateAfterTheRest) {
	EventManager manager;
	std::vector<std::string> calls;
	auto record = [&](Event* e) { calls.push_back(e->tag); };
	manager.addEventListener("a", [&](Event* e) {
		record(e);
		manager.triggerEvent("b");
	});
	manager.addEventListener("b", record);
	manager.addEventListener("c", record);
	manager.triggerEvent("a");
	auto* withArgs = new Event("c");
	withArgs->setFloatData("progress", 0.5f);
	manager.queueEvent(withArgs);
	EXPECT_EQ(withArgs->queuedBy, &manager);
	manager.update(nullptr);
	// "b" is queued while "a" is being dispatched, so it lands behind "c", which was queued before
	// update: the order is a, c, b, all within one update.
	EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "b"}));
	EXPECT_TRUE(manager.events.empty());
}

TEST(Events, ListenerAddedDuringDispatchWaitsForTheNextEvent) {
	EventManager manager;
	int late = 0;
	bool added = false;
	manager.addEventListener("a", [&](Event*) {
		// The flag stops each later dispatch from adding yet another listener.
		if (!added) manager.addEventListener("a", [&](Event*) { ++late; });
		added = true;
	});
	manager.triggerEvent("a");
	manager.update(nullptr);
	// The listener added while "a" was dispatching did not see that same event; it only sees the
	// next one.
	EXPECT_EQ(late, 0);
	manager.triggerEvent("a");
	manager.update(nullptr);
	EXPECT_EQ(late, 1);
}

TEST(Events, ManagerFreesEveryEventItWasGiven) {
	CountedEvent::deleted = 0;
	int calls = 0;
	{
		EventManager manager;
		manager.addEventListener("heard", [&](Event*) { ++calls; });
		manager.queueEvent(new CountedEvent("heard"));
		manager.queueEvent(new CountedEvent("unheard"));
		manager.update(nullptr);
		EXPECT_EQ(CountedEvent::deleted, 2);  // dispatched ones, listened to or not
		manager.queueEvent(new CountedEvent("heard"));
		manager.queueEvent(new CountedEvent("heard"));
		manager.triggerEvent("heard");
		// triggerEvent only queues, so calls is still 1 from the first update.
		EXPECT_EQ(calls, 1);
	}
	EXPECT_EQ(CountedEvent::deleted, 4);  // never dispatched: deleted with the manager
	EXPECT_EQ(calls, 1);

	// A listener that throws loses no event.
	EventManager manager;
	// An empty Listener throws std::bad_function_call when called; the count of 5 afterwards shows
	// the event was freed anyway.
	manager.addEventListener("boom", EventManager::Listener());
	manager.queueEvent(new CountedEvent("boom"));
	EXPECT_THROW(manager.update(nullptr), std::bad_function_call);
	EXPECT_EQ(CountedEvent::deleted, 5);
}

TEST(Events, HandleLeavesTheEventWithTheCaller) {
	EventManager manager;
	int calls = 0;
	manager.addEventListener("direct", [&](Event* e) { calls += e->intData["n"]; });
	Event event("direct");
	event.setIntData("n", 3);
	// handle dispatches at once, without queuing or freeing, so the same stack event can be
	// handled twice: 3 + 3 = 6, and queuedBy stays null.
	manager.handle(&event);
	manager.handle(&event);
	EXPECT_EQ(calls, 6);
	EXPECT_EQ(event.handledBy, &manager);
	EXPECT_EQ(event.queuedBy, nullptr);
	Event unheard("none");
	manager.handle(&unheard);
	// With no listener for its tag, handledBy is never set.
	EXPECT_EQ(unheard.handledBy, nullptr);
}

// Deleting a manager from one of its listeners is how one-shot timers and interface elements
// free themselves: the manager stops there, whether it was dispatching its queue, a nested
// dispatch or a caller's event, and frees every event it still held.
TEST(Events, AManagerDeletedByItsListenerStopsDispatching) {
	enum How { UPDATE, NESTED_UPDATE, HANDLE };
	for (How how : {UPDATE, NESTED_UPDATE, HANDLE}) {
		SCOPED_TRACE(how);
		CountedEvent::deleted = 0;
		auto* manager = new EventManager();
		std::vector<std::string> calls;
		manager->addEventListener("close", [&](Event*) {
			calls.push_back("close");
			delete manager;
		});
		manager->addEventListener("close", [&](Event*) { calls.push_back("after close"); });
		manager->addEventListener("later", [&](Event*) { calls.push_back("later"); });
		manager->addEventListener("outer", [&](Event*) {
			calls.push_back("outer");
			manager->update(nullptr);
		});
		manager->addEventListener("outer", [&](Event*) { calls.push_back("after outer"); });

		// It lives on the stack and only HANDLE uses it; its own destructor adds to deleted when
		// the loop body ends, after the checks, and the next case resets the count.
		CountedEvent mine("close");
		switch (how) {
		case UPDATE:
			manager->queueEvent(new CountedEvent("close"));
			manager->queueEvent(new CountedEvent("later"));
			manager->update(nullptr);
			// Only the first "close" listener runs; the queued "later" event is never dispatched,
			// yet both queued events are freed.
			EXPECT_EQ(calls, (std::vector<std::string>{"close"}));
			EXPECT_EQ(CountedEvent::deleted, 2);
			break;
		case NESTED_UPDATE:
			manager->queueEvent(new CountedEvent("outer"));
			manager->queueEvent(new CountedEvent("close"));
			manager->queueEvent(new CountedEvent("later"));
			manager->update(nullptr);
			// The nested update dispatches "close" and stops there, so "after outer" never runs
			// and all three queued events are freed.
			EXPECT_EQ(calls, (std::vector<std::string>{"outer", "close"}));
			EXPECT_EQ(CountedEvent::deleted, 3);
			break;
		case HANDLE:
			manager->queueEvent(new CountedEvent("later"));
			manager->handle(&mine);
			EXPECT_EQ(calls, (std::vector<std::string>{"close"}));
			EXPECT_EQ(CountedEvent::deleted, 1);  // the queued one; the handled one stays the caller's
			break;
		}
	}
}

TEST(Events, ArgumentsFromJson) {
	enum Kind { NONE, INT, FLOAT, STRING };
	struct Case {
		const char* argument;  // the member "x" of "args"
		Kind kind;
		double number;
		const char* text;
		const char* error;
	};
	// The message given when an argument's value, or its whole definition, cannot be converted.
	const char* unreadable = "Event argument \"x\" cannot be read; it is left out.";
	// Type names match in any case. Without a type, an integral value that fits an int becomes
	// INT, any other number FLOAT, and a string STRING, while anything else is dropped without an
	// error. So 3000000000 with no type is FLOAT 3e9, but with type INT it is reported as
	// unreadable.
	const Case cases[] = {
		{R"({"type": "float", "value": 1})", FLOAT, 1.0, "", nullptr},
		{R"({"type": "Double", "value": 2.5})", FLOAT, 2.5, "", nullptr},
		{R"({"type": "FLOAT", "value": true})", FLOAT, 1.0, "", nullptr},
		{R"({"type": "INT", "value": 2.9})", INT, 2, "", nullptr},
		{R"({"type": "int", "value": -7})", INT, -7, "", nullptr},
		{R"({"value": 3})", INT, 3, "", nullptr},
		{R"({"value": 3.0})", FLOAT, 3.0, "", nullptr},
		{R"({"value": 3000000000})", FLOAT, 3e9, "", nullptr},
		{R"({"value": "hi"})", STRING, 0, "hi", nullptr},
		{R"({"value": true})", NONE, 0, "", nullptr},
		{R"({"value": null})", NONE, 0, "", nullptr},
		{R"({"value": [1]})", NONE, 0, "", nullptr},
		{R"({"type": "STRING", "value": 5})", STRING, 0, "5", nullptr},
		{R"({"type": "string", "value": false})", STRING, 0, "false", nullptr},
		{R"({"type": "vector", "value": 1})", NONE, 0, "", "Invalid argument type"},
		{"{\"type\": \"fl\xc3\xb6\x61t\", \"value\": 1}", NONE, 0, "", "Invalid argument type"},
		{R"({"type": 4, "value": 1})", NONE, 0, "", "Invalid argument type"},
		// Values the JSON library would throw on: reported and skipped.
		{R"({"type": "FLOAT", "value": "abc"})", NONE, 0, "", unreadable},
		{R"({"type": "INT", "value": 3000000000})", NONE, 0, "", unreadable},
		{R"({"type": "INT", "value": [1]})", NONE, 0, "", unreadable},
		{R"({"type": "STRING", "value": {}})", NONE, 0, "", unreadable},
		{R"(7)", NONE, 0, "", unreadable},
		{R"({"type": ["INT"], "value": 1})", NONE, 0, "", "Event argument \"x\" type cannot be read; it is left out."},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.argument);
		LogCapture log;
		// Each argument is wrapped as member x of args in an event tagged "door".
		const Event event(parse(std::string(R"({"type": "door", "args": {"x": )") + c.argument + "}}"));
		EXPECT_EQ(event.tag, "door");
		EXPECT_EQ(event.intData.size(), c.kind == INT ? 1u : 0u);
		EXPECT_EQ(event.floatData.size(), c.kind == FLOAT ? 1u : 0u);
		EXPECT_EQ(event.stringData.size(), c.kind == STRING ? 1u : 0u);
		if (c.kind == INT) {
			EXPECT_EQ(event.intData.at("x"), static_cast<int>(c.number));
		} else if (c.kind == FLOAT) {
			EXPECT_EQ(event.floatData.at("x"), static_cast<float>(c.number));
		} else if (c.kind == STRING) {
			EXPECT_EQ(event.stringData.at("x"), c.text);
		}
		const auto errors = log.messages(Log::Level::ERROR);
		// At most one error per case, with exactly the expected text.
		EXPECT_EQ(errors, c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
		EXPECT_EQ(event.queuedBy, nullptr);
		EXPECT_EQ(event.handledBy, nullptr);
	}
}

TEST(Events, EventShapeFromJson) {
	LogCapture log;
	// Only the argument kinds are upper-cased; a bad argument does not stop the others.
	const Event mixed(parse(R"({"type": "Door", "args": {"Aa": {"type": "int", "value": 1},
		"bad": {"type": "FLOAT", "value": "x"}, "zz": {"type": "string", "value": "Z"}}})"));
	EXPECT_EQ(mixed.tag, "Door");
	EXPECT_EQ(mixed.intData.at("Aa"), 1);
	EXPECT_EQ(mixed.stringData.at("zz"), "Z");
	EXPECT_EQ(mixed.floatData.size(), 0u);
	// The one error comes from "bad"; "Aa" and "zz" are still kept.
	EXPECT_EQ(log.messages(Log::Level::ERROR).size(), 1u);

	struct Case {
		const char* definition;
		const char* tag;
		size_t errors;
	};
	// A numeric type becomes its text as the tag. An object type, a definition that is not an
	// object, or args that is neither an object nor null each log one error, while null and {}
	// give an empty tag with no error.
	const Case cases[] = {
		{R"({})", "", 0},
		{R"({"type": 12})", "12", 0},
		{R"({"type": "t", "args": null})", "t", 0},
		{R"({"type": "t", "args": [1]})", "t", 1},
		{R"({"type": "t", "args": "x"})", "t", 1},
		{R"({"type": {"a": 1}})", "", 1},
		{R"([1, 2])", "", 1},
		{R"("text")", "", 1},
		{R"(null)", "", 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.definition);
		log.clear();
		const Event event(parse(c.definition));
		EXPECT_EQ(event.tag, c.tag);
		EXPECT_TRUE(event.intData.empty() && event.floatData.empty() && event.stringData.empty());
		EXPECT_EQ(log.messages(Log::Level::ERROR).size(), c.errors);
	}
}
