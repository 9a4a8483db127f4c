#pragma once

#include "core/Event.h"
#include "core/Liveness.h"
#include "core/NodeUpdatable.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quen {

// A queue of events and listeners by tag. Queuing never calls a listener: the owner's
// update dispatches. Queued events belong to the manager. A listener may delete the manager
// (and with it its owner): dispatching stops there.
class EventManager : public NodeUpdatable {
public:
	using Listener = std::function<void(Event*)>;

	std::deque<Event*> events;
	std::map<std::string, std::vector<Listener>> listeners;

	EventManager() = default;
	~EventManager() override;

	void triggerEvent(std::string tag);
	void queueEvent(Event* event);
	void addEventListener(std::string tag, Listener listener);
	// Calls the tag's listeners now; the event stays the caller's.
	void handle(Event* event);
	// Dispatches and deletes queued events until the queue is empty.
	void update(Step* step) override;

private:
	Liveness liveness;

	void callListeners(Event* event, const Liveness::Watch& watch);
};

}
