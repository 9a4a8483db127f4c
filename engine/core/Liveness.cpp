/*
 * Passes each list edit to every walk under way, innermost first. Each Watch shifts its cursor and
 * records in Moves the entries whose visit no longer follows from their place.
 */
#include "core/Liveness.h"

#include <algorithm>

namespace quen {

namespace {
bool takeOut(std::vector<Liveness::Key>& entries, Liveness::Key entry) {
	const auto found = std::find(entries.begin(), entries.end(), entry);
	if (found == entries.end()) return false;
	entries.erase(found);
	return true;
}
}

Liveness::~Liveness() {
	// Only marks the watches; each Watch destructor then sees null and leaves the freed object
	// alone.
	for (Watch* w = innermost; w != nullptr; w = w->outer) w->liveness = nullptr;
}

void Liveness::entryRemoved(std::size_t index, Key entry) {
	for (Watch* w = innermost; w != nullptr; w = w->outer) w->removed(index, entry);
}

void Liveness::entryInserted(std::size_t index, Key entry) {
	for (Watch* w = innermost; w != nullptr; w = w->outer) w->inserted(index, entry);
}

Liveness::Moves::~Moves() = default;

bool Liveness::Moves::passOver(Key entry) {
	return !visitedAhead.empty() && takeOut(visitedAhead, entry);
}

// Keys grow, so an entry made after the latest one taken out needs no search: most additions.
bool Liveness::Moves::wasVisitedOut(Key entry) {
	return entry <= latestOut && takeOut(visitedOut, entry);
}

Liveness::Moves& Liveness::Watch::movesMade() {
	if (moves == nullptr) {
		moves = std::make_unique<Moves>();
		// Setting the top bit puts the cursor past any size, so walk's inline loop exits and
		// walkMoved takes over.
		cursor |= PARKED;
	}
	return *moves;
}

void Liveness::Watch::removed(std::size_t index, Key entry) {
	bool visited;
	// Example: with the cursor at 3, removing the entry at 1 drops the cursor to 2 and, as that
	// entry was visited, records it in visitedOut. Reinserted at 5, it goes to visitedAhead and is
	// skipped when reached.
	if (index < place()) {
		--cursor;
		visited = moves == nullptr || !takeOut(moves->dueBehind, entry);
	} else {
		visited = moves != nullptr && takeOut(moves->visitedAhead, entry);
	}
	if (!visited) return;
	Moves& m = movesMade();
	m.visitedOut.push_back(entry);
	m.latestOut = std::max(m.latestOut, entry);
}

void Liveness::Watch::inserted(std::size_t index, Key entry) {
	const bool visited = moves != nullptr && moves->wasVisitedOut(entry);
	if (index < place()) {
		++cursor;
		if (!visited) movesMade().dueBehind.push_back(entry);
	} else if (visited) {
		moves->visitedAhead.push_back(entry);
	}
}

}
