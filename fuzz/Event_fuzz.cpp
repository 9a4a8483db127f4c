// An event definition with its arguments, queued and dispatched to a listener that reads them.
#include "FuzzHarness.h"
#include "content/JsonFields.h"
#include "core/Event.h"
#include "core/EventManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
	FuzzHarness::start(FuzzHarness::NOTHING);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
	Json::Value definition;
	std::string errors;
	if (!quen::json::parse(FuzzHarness::text(data, size), definition, errors)) return 0;
	// Made on the heap because it is handed to the queue; its argument count is taken before
	// queueing.
	auto* event = new quen::Event(definition);
	quen::EventManager manager;
	std::size_t seen = 0;
	// The listener counts what the dispatched event carries; seen stays 0 if it is never called.
	manager.addEventListener(event->tag, [&seen](quen::Event* e) {
		seen = e->stringData.size() + e->floatData.size() + e->intData.size();
	});
	const std::size_t arguments = event->stringData.size() + event->floatData.size() + event->intData.size();
	manager.queueEvent(event);
	// One update dispatches the queued event to the listener.
	manager.update(nullptr);
	// An event read with two strings and one float must reach the listener with 3 arguments.
	FuzzHarness::require(seen == arguments, "the listener saw other arguments than were read");
	return 0;
}
