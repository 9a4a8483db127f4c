#pragma once

#include "core/EventManager.h"
#include "core/Liveness.h"
#include "core/NodeChild.h"
#include "core/NodeUpdatable.h"

#include <functional>

// Counts step time towards a duration and reports "start", "progress" (float "progress",
// the share passed, only while someone listens) and "complete" through its own manager.
// Events reach listeners at the update after the one that queued them.
class Timeout : public virtual NodeChild, public virtual NodeUpdatable {
public:
	bool isComplete = false;
	bool isRunning = false;
	double elapsedSeconds = 0.0;
	double targetSeconds;
	// Owned; add further listeners through it.
	quen::EventManager* eventManager;

	Timeout(double targetSeconds, std::function<void(quen::Event*)> onComplete);
	~Timeout() override;

	virtual void start();
	// Ends the counting at once; every call queues one more "complete".
	virtual void complete();
	void update(Step* step) override;

private:
	// A listener may delete this timeout; its update then stops.
	quen::Liveness liveness;

	bool hasProgressListener() const;
};
