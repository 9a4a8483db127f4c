/*
 * Gives a node its child role: the constructor sets the CHILD flag, the child pointer and a new
 * walk key, and the methods climb the parents list and each Transform's own parents to test
 * ancestry, count depth and find a world position.
 */
#include "core/NodeChild.h"

#include "core/Log.h"
#include "core/Transform.h"

#include <glm/vec4.hpp>

#include <iostream>
#include <typeinfo>

quen::Liveness::Key NodeChild::made = 0;
std::uint64_t NodeChild::destructions = 0;

NodeChild::NodeChild() {
	nodeType |= CHILD;
	child = this;
	// Pre-increment starts keys at 1, so 0 stays with nodes never built as children.
	walkKey = ++made;
}

NodeChild::~NodeChild() {
	++destructions;
}

bool NodeChild::hasAncestor(Transform* t) {
	if (t == nullptr) return false;
	for (Transform* p : parents) {
		// Checks every parent and its ancestors, not only the first, and relies on the parent
		// graph having no cycle.
		if (p == t || p->hasAncestor(t)) return true;
	}
	return false;
}

void NodeChild::addParent(Transform* parent) {
	parents.push_back(parent);
	makeCumulativeDirty();
}

void NodeChild::removeParent(Transform* parent) {
	// Erases only the last matching entry, so a parent listed twice stays listed once; an unlisted
	// parent is ignored.
	for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
		if (*it == parent) {
			parents.erase(std::next(it).base());
			return;
		}
	}
}

Transform* NodeChild::getFirstParent() {
	if (parents.empty()) {
		Log::warn("The list of parents was empty - Return nullptr");
		return nullptr;
	}
	return parents.front();
}

void NodeChild::makeCumulativeDirty() {
	cumulativeDirty = true;
}

// Takes the first non-zero translation up the chain of first parents and carries it into
// world space with the cumulative matrix of the transform above the one it came from.
glm::vec3 NodeChild::getWorldPos(unsigned parentIndex) {
	// An index past the list, which is any index on a parentless node, gives the origin and leaves
	// worldPos as it was.
	if (parentIndex >= parents.size()) return glm::vec3(0.0f);
	Transform* t = parents[parentIndex];
	Transform* u;
	glm::vec3 pos;
	for (;;) {
		pos = t->translationVector;
		if (t->parents.empty()) {
			u = t;
			break;
		}
		u = t->parents.front();
		// Example: A at the origin under B at (2,0,0) under root C gives (2,0,0), because B stops
		// the climb with u = C, and C has no parent, so no matrix applies.
		if (pos != glm::vec3(0.0f)) break;
		t = u;
	}
	if (!u->parents.empty()) {
		pos = glm::vec3(u->parents.front()->getCumulativeModelMatrix() * glm::vec4(pos, 1.0f));
	}
	worldPos = pos;
	return pos;
}

void NodeChild::printHierarchy(unsigned depth, bool last, std::vector<unsigned>& openLevels) {
	// Box-drawing characters of code page 437, written as single bytes.
	for (unsigned i = 1; i <= depth; ++i) {
		if (i == depth) {
			std::cout << static_cast<char>(last ? 0xC0 : 0xC3) << static_cast<char>(0xC4);
		} else {
			bool open = false;
			for (unsigned level : openLevels) open = open || level == i;
			std::cout << static_cast<char>(0xB3) << (open ? " " : "  ");
		}
	}
	std::cout << typeid(*this).name() << " " << static_cast<const void*>(this) << std::endl;
}

unsigned NodeChild::calculateDepth(unsigned parentIndex) {
	if (parentIndex >= parents.size()) return 0;
	unsigned depth = 1;
	// Example: a node whose parent sits directly under a root gets 2.
	for (Transform* t = parents[parentIndex]; !t->parents.empty(); t = t->parents.front()) ++depth;
	return depth;
}
