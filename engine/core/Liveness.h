#pragma once

#include <cstddef>

namespace quen {

// The calls under way on an object that hand control to code outside it (listeners, children's
// updates), which may destroy the object or edit the list the call walks. Each such call keeps a
// Watch on its own stack: destroying the object marks every Watch, so the call returns without
// touching freed memory, and a walk's cursor stays on the same next entry when entries before
// it are removed or inserted.
class Liveness {
public:
	class Watch {
	public:
		// The index of the entry a walk visits next.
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
	};

	Liveness() = default;
	// A copied object has no calls under way: they stay with the original.
	Liveness(const Liveness&) {}
	Liveness& operator=(const Liveness&) { return *this; }
	~Liveness();

	// Hands each entry of `list`, by index, to `visit`: every entry still listed when its turn
	// comes, once, those appended meanwhile included. False when a visit destroyed the object,
	// which must not be touched again; `list` is read only while it lives.
	template <class List, class Visit>
	bool walk(const List& list, Visit&& visit) {
		if (list.empty()) return true;  // the common leaf needs no watch
		Watch w(*this);
		while (w.cursor < list.size()) {
			visit(w.cursor++);
			if (!w.alive()) return false;
		}
		return true;
	}

	// The list operations report here, so walks under way keep their place.
	void entryRemoved(std::size_t index);
	void entryInserted(std::size_t index);

private:
	Watch* innermost = nullptr;
};

}
