#include "core/Liveness.h"

namespace quen {

Liveness::~Liveness() {
	for (Watch* w = innermost; w != nullptr; w = w->outer) w->liveness = nullptr;
}

void Liveness::entryRemoved(std::size_t index) {
	for (Watch* w = innermost; w != nullptr; w = w->outer) {
		if (index < w->cursor) --w->cursor;
	}
}

void Liveness::entryInserted(std::size_t index) {
	for (Watch* w = innermost; w != nullptr; w = w->outer) {
		if (index < w->cursor) ++w->cursor;
	}
}

}
