/*
 * Counts a timeout from step time. start sets it running; each update first lets the manager
 * deliver what earlier updates queued, then adds the step's deltaTime, queues a progress event if
 * anyone listens, and completes once the target is reached.
 */
#include "core/Timeout.h"

#include "core/Step.h"

#include <cmath>

Timeout::Timeout(double target, std::function<void(quen::Event*)> onComplete)
	: targetSeconds(target), eventManager(new quen::EventManager()) {
	eventManager->addEventListener("complete", std::move(onComplete));
}

Timeout::~Timeout() {
	delete eventManager;
}

void Timeout::start() {
	if (isRunning) return;
	eventManager->triggerEvent("start");
	isRunning = true;
}

void Timeout::complete() {
	isComplete = true;
	elapsedSeconds = targetSeconds;
	eventManager->triggerEvent("complete");
}

void Timeout::update(Step* step) {
	quen::Liveness::Watch watch(liveness);
	eventManager->update(step);
	if (!watch.alive() || isComplete || !isRunning) return;
	elapsedSeconds += step->deltaTime;
	if (hasProgressListener()) {
		const float share = static_cast<float>(elapsedSeconds / targetSeconds);
		// std::min would pass a NaN (a zero duration after a zero step) through.
		auto* progress = new quen::Event("progress");
		progress->setFloatData("progress", std::isnan(share) || share > 1.0f ? 1.0f : share);
		eventManager->queueEvent(progress);
	}
	// Reaching the target exactly is enough: a 2-second timeout fed steps of 0.5, 1.0 and 0.5
	// completes at the third update, whose progress reads 1.
	if (elapsedSeconds >= targetSeconds) complete();
}

bool Timeout::hasProgressListener() const {
	const auto found = eventManager->listeners.find("progress");
	return found != eventManager->listeners.end() && !found->second.empty();
}
