#include "core/EventManager.h"

#include <memory>

namespace quen {

EventManager::~EventManager() {
	for (Event* event : events) delete event;
}

void EventManager::triggerEvent(std::string tag) {
	queueEvent(new Event(std::move(tag)));
}

void EventManager::queueEvent(Event* event) {
	event->queuedBy = this;
	events.push_back(event);
}

void EventManager::addEventListener(std::string tag, Listener listener) {
	listeners[std::move(tag)].push_back(std::move(listener));
}

void EventManager::handle(Event* event) {
	Liveness::Watch watch(liveness);
	callListeners(event, watch);
}

void EventManager::update(Step* step) {
	// The queue is tested again after every event, so events queued by listeners are
	// dispatched in this same call. A listener that queues its own tag therefore keeps
	// this loop running for ever; that is the intended contract, callers must not do it.
	Liveness::Watch watch(liveness);
	while (!events.empty()) {
		const std::unique_ptr<Event> event(events.front());
		events.pop_front();
		callListeners(event.get(), watch);
		if (!watch.alive()) return;
	}
}

// Stops after a listener that deleted this manager.
void EventManager::callListeners(Event* event, const Liveness::Watch& watch) {
	// A copy: listeners added while these run wait for the next event.
	const auto found = listeners.find(event->tag);
	if (found == listeners.end()) return;
	const std::vector<Listener> current = found->second;
	for (const Listener& listener : current) {
		event->handledBy = this;
		listener(event);
		if (!watch.alive()) return;
	}
}

}
