#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace quen {

// The calls under way on an object that hand control to code outside it (listeners, children's
// updates), which may destroy the object or edit the list the call walks. Each such call keeps a
// Watch on its own stack: destroying the object marks every Watch, so the call returns without
// touching freed memory, and a walk visits every entry once however the list is edited meanwhile.
class Liveness {
public:
	// Walks tell entries apart by a number each carries, which unlike an address is not reused
	// once the entry is freed. The list operations report it; a walk reads it with `key`. 32 bits
	// fit in a node's padding: two entries alike would have to be made four billion entries apart
	// and both be in a list that a walk under way sees edited.
	using Key = std::uint32_t;

	// The entries of a walk whose visit does not follow from their place: entries before the
	// cursor are visited and those from it on are not, except these.
	struct Moves {
		// Visited, then moved to the cursor or past it: passed over when reached.
		std::vector<Key> visitedAhead;
		// Not visited, but added or moved before the cursor: visited once the cursor is at the end.
		std::vector<Key> dueBehind;
		// Visited, then taken out: not visited again if put back.
		std::vector<Key> visitedOut;
		Key latestOut = 0;

		// Out of line: every walk ends by freeing its record, which only the rare walk has.
		~Moves();
		bool passOver(Key entry);
		bool wasVisitedOut(Key entry);
	};

	class Watch {
	public:
		// The index of the entry a walk visits next; parked beyond any list's end once entries
		// were moved, so the common walk leaves its loop for the rest out of line without a test
		// per entry.
		std::size_t cursor = 0;

// GCC cannot tell that the destructor unlinks the watch, or that an object left holding it is gone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
		explicit Watch(Liveness& watched) : liveness(&watched), outer(watched.innermost) { watched.innermost = this; }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
		// Calls nest, so the innermost one always ends first.
		~Watch() {
			if (liveness != nullptr) liveness->innermost = outer;
		}
		Watch(const Watch&) = delete;
		Watch& operator=(const Watch&) = delete;

		// False once the watched object was destroyed.
		bool alive() const { return liveness != nullptr; }

	private:
		friend class Liveness;
		Liveness* liveness;
		Watch* outer;
		// Made at the first edit a walk cannot follow by its cursor alone.
		std::unique_ptr<Moves> moves;

		// The top bit: no list is that long.
		static constexpr std::size_t PARKED = ~(~std::size_t{0} >> 1);
		std::size_t place() const { return cursor & ~PARKED; }
		Moves& movesMade();
		void removed(std::size_t index, Key entry);
		void inserted(std::size_t index, Key entry);
		// The index of the next entry due behind the cursor, or the list's size when none is.
		template <class List, class KeyOf>
		std::size_t takeDueBehind(const List& list, KeyOf& key);
	};

	Liveness() = default;
	// A copied object has no calls under way: they stay with the original.
	Liveness(const Liveness&) {}
	Liveness& operator=(const Liveness&) { return *this; }
	~Liveness();

	// Hands each entry of `list`, by index, to `visit`: once each, whether listed at the start or
	// added meanwhile, wherever it is moved, unless it is taken out before its turn. False when a
	// visit destroyed the object, which must not be touched again; `list` is read only while it
	// lives. Once the list is edited the walk goes on with a copy of `visit`, so state the caller
	// reads afterwards belongs behind a reference.
	template <class List, class KeyOf, class Visit>
	bool walk(const List& list, KeyOf&& key, Visit&& visit) {
		if (list.empty()) return true;  // the common leaf needs no watch
		Watch w(*this);
		while (w.cursor < list.size()) {
			visit(w.cursor++);
			if (!w.alive()) return false;
		}
		return w.moves == nullptr || walkMoved(w, list, key, visit);
	}

	// The list operations report here, so walks under way keep their place.
	void entryRemoved(std::size_t index, Key entry);
	void entryInserted(std::size_t index, Key entry);

private:
	Watch* innermost = nullptr;

	// The rest of a walk in which entries were moved, kept out of line so that the common walk
	// stays small enough to be inlined with its visit. It takes copies of `key` and `visit`:
	// handing it the walk's own would pin their captures in memory for every entry.
	template <class List, class KeyOf, class Visit>
#if defined(__GNUC__)
	__attribute__((noinline))
#endif
	static bool walkMoved(Watch& w, const List& list, KeyOf key, Visit visit) {
		w.cursor = w.place();
		for (;;) {
			std::size_t i;
			if (w.cursor < list.size()) {
				i = w.cursor++;
				if (w.moves->passOver(key(list[i]))) continue;
			} else {
				i = w.takeDueBehind(list, key);
				if (i == list.size()) return true;
			}
			visit(i);
			if (!w.alive()) return false;
		}
	}
};

template <class List, class KeyOf>
std::size_t Liveness::Watch::takeDueBehind(const List& list, KeyOf& key) {
	std::vector<Key>& due = moves->dueBehind;
	while (!due.empty()) {
		const Key next = due.front();
		due.erase(due.begin());
		// Taking an entry out drops it from here, so it is still listed, before the cursor.
		for (std::size_t i = 0; i < cursor; ++i) {
			if (key(list[i]) == next) return i;
		}
	}
	return list.size();
}

}
