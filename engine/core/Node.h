#pragma once

#include "core/Liveness.h"

#include <cstdint>
#include <string>

class NodeRenderable;
class NodeUpdatable;
class NodeChild;
class NodeResource;
class NodeLoadable;
class NodeUI;
class NodeShadable;
class Transform;

// Root of every engine object. The capability bases derive it virtually, so an object
// holds one Node whose flag word and pointers reach all of its capability parts.
class Node {
public:
	enum NodeType : std::uint32_t {
		NODE = 0x01,
		RENDERABLE = 0x02,
		UPDATABLE = 0x04,
		CHILD = 0x08,
		RESOURCE = 0x10,
		LOADABLE = 0x20,
		UI = 0x40,
		SHADABLE = 0x80,
	};

	std::uint32_t nodeType = NODE;

private:
	friend class NodeChild;
	friend class Transform;
	// The number walks over a transform's children tell this node apart by (given when it becomes
	// a child node). It sits in the padding after the flag word, so nodes are no larger for it.
	quen::Liveness::Key walkKey = 0;

public:
	std::string name;
	NodeRenderable* renderable = nullptr;
	NodeUpdatable* updatable = nullptr;
	NodeChild* child = nullptr;
	NodeResource* resource = nullptr;
	NodeLoadable* loadable = nullptr;
	NodeUI* ui = nullptr;
	NodeShadable* shadable = nullptr;
	Transform* transform = nullptr;

	Node() = default;
	// Copies flags, name and pointers unchanged: only plain value nodes are copied.
	Node(const Node&) = default;
	Node& operator=(const Node&) = default;
	virtual ~Node() = default;
};
