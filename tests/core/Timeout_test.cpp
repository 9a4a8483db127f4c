#include "core/Step.h"
#include "core/Timeout.h"
#include "core/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quen::Event;

namespace {

// Writes down which events reached their listeners in which update.
class Recorder {
public:
	std::vector<std::string> seen;
	int updates = 0;

	std::function<void(Event*)> listener() {
		return [this](Event* e) {
			std::string entry = std::to_string(updates) + " " + e->tag;
			if (e->tag == "progress") entry += " " + std::to_string(e->floatData.at("progress")).substr(0, 4);
			seen.push_back(entry);
		};
	}
	void listenToAll(Timeout& timeout) {
		timeout.eventManager->addEventListener("start", listener());
		timeout.eventManager->addEventListener("progress", listener());
	}
	void update(Timeout& timeout, double deltaTime) {
		Step step;
		step.deltaTime = deltaTime;
		++updates;
		timeout.update(&step);
	}
};

}

TEST(Timeout, ReportsItsCourseOneUpdateLate) {
	Recorder r;
	Timeout timeout(1.0, r.listener());
	r.listenToAll(timeout);
	timeout.start();
	for (int i = 0; i < 5; ++i) r.update(timeout, 0.25);
	EXPECT_EQ(r.seen, (std::vector<std::string>{"1 start", "2 progress 0.25", "3 progress 0.50", "4 progress 0.75",
												"5 progress 1.00", "5 complete"}));
	EXPECT_TRUE(timeout.isComplete);
	EXPECT_EQ(timeout.elapsedSeconds, 1.0);
	r.update(timeout, 0.25);
	EXPECT_EQ(r.seen.size(), 6u);
	EXPECT_EQ(timeout.elapsedSeconds, 1.0);
}

TEST(Timeout, ProgressIsAShareUpToOne) {
	struct Case {
		double target, delta;
		const char* progress;
		bool completes;
	};
	const Case cases[] = {
		{2.0, 0.5, "0.25", false},
		{1.0, 3.0, "1.00", true},
		{0.0, 0.25, "1.00", true},  // infinite share
		{0.0, 0.0, "1.00", true},  // 0 / 0: no share at all, still done
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.target) + " / " + std::to_string(c.delta));
		Recorder r;
		Timeout timeout(c.target, r.listener());
		timeout.eventManager->addEventListener("progress", r.listener());
		timeout.start();
		r.update(timeout, c.delta);
		r.update(timeout, 0.0);
		ASSERT_FALSE(r.seen.empty());
		EXPECT_EQ(r.seen[0], std::string("2 progress ") + c.progress);
		EXPECT_EQ(r.seen.size() == 2 && r.seen[1] == "2 complete", c.completes);
		EXPECT_EQ(timeout.isComplete, c.completes);
	}
}

TEST(Timeout, StartAndCompleteCalls) {
	Recorder r;
	Timeout timeout(1.0, r.listener());
	r.listenToAll(timeout);

	r.update(timeout, 0.5);  // not started: nothing counts
	EXPECT_EQ(timeout.elapsedSeconds, 0.0);
	timeout.start();
	timeout.start();
	r.update(timeout, 0.5);
	EXPECT_EQ(r.seen, (std::vector<std::string>{"2 start"}));

	timeout.complete();  // ends early; the progress queued above is still delivered
	timeout.complete();
	EXPECT_EQ(timeout.elapsedSeconds, 1.0);
	r.update(timeout, 0.5);
	EXPECT_EQ(r.seen, (std::vector<std::string>{"2 start", "3 progress 0.50", "3 complete", "3 complete"}));
	r.update(timeout, 0.5);
	EXPECT_EQ(r.seen.size(), 4u);
	EXPECT_EQ(timeout.elapsedSeconds, 1.0);

	// Never started, completed directly.
	Recorder direct;
	Timeout idle(5.0, direct.listener());
	idle.complete();
	direct.update(idle, 0.0);
	EXPECT_EQ(direct.seen, (std::vector<std::string>{"1 complete"}));
}

TEST(Timeout, QueuesNoProgressWithoutListeners) {
	int completed = 0;
	Timeout timeout(1.0, [&](Event*) { ++completed; });
	Step step;
	step.deltaTime = 0.25;
	timeout.start();
	timeout.update(&step);  // delivers "start"
	timeout.update(&step);
	EXPECT_TRUE(timeout.eventManager->events.empty());
	EXPECT_EQ(timeout.elapsedSeconds, 0.5);

	// Destroyed with "complete" still queued: freed, never delivered.
	{
		Timeout doomed(0.0, [&](Event*) { ++completed; });
		doomed.start();
		doomed.update(&step);
		EXPECT_EQ(doomed.eventManager->events.size(), 1u);
	}
	EXPECT_EQ(completed, 0);
}

TEST(Timeout, CountsAsAChildOfATransform) {
	int completed = 0;
	auto* timeout = new Timeout(0.5, [&](Event*) { ++completed; });
	EXPECT_EQ(timeout->nodeType, Node::NODE | Node::CHILD | Node::UPDATABLE);
	timeout->start();
	{
		Transform root;
		root.addChild(timeout, false);
		Step step;
		step.deltaTime = 0.25;
		for (int i = 0; i < 3; ++i) root.update(&step);
		EXPECT_EQ(completed, 1);
	}  // the transform deletes its timeout
}

// A one-shot timer freed by its own "complete" listener, updated by its owner or by the
// transform it hangs under (taken out of it first): it completes once, and the transform's
// walk still reaches the node after it in that step.
TEST(Timeout, DeletedByItsOwnCompleteListener) {
	for (bool underTransform : {false, true}) {
		SCOPED_TRACE(underTransform ? "under a transform" : "updated by hand");
		Transform root;
		int completed = 0;
		Timeout* timeout = nullptr;
		timeout = new Timeout(0.5, [&](Event*) {
			++completed;
			if (underTransform) root.removeChild(timeout);
			delete timeout;
			timeout = nullptr;
		});
		timeout->eventManager->addEventListener("complete", [&](Event*) { ++completed; });
		Timeout* after = new Timeout(10.0, [](Event*) {});
		if (underTransform) {
			root.addChild(timeout, false);
			root.addChild(after, false);
		}
		timeout->start();
		after->start();
		Step step;
		step.deltaTime = 0.25;
		for (int i = 0; i < 4; ++i) {
			if (underTransform) {
				root.update(&step);
			} else {
				if (timeout != nullptr) timeout->update(&step);
				after->update(&step);
			}
		}
		EXPECT_EQ(completed, 1);  // the second listener belonged to the freed manager
		EXPECT_EQ(timeout, nullptr);
		EXPECT_EQ(after->elapsedSeconds, 1.0);
		if (!underTransform) delete after;
	}
}
