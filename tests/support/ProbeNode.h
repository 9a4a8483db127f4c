#pragma once

#include "core/MatrixStack.h"
#include "core/NodeChild.h"
#include "core/NodeLoadable.h"
#include "core/NodeRenderable.h"
#include "core/NodeResource.h"
#include "core/NodeUpdatable.h"

#include <glm/mat4x4.hpp>

// A scene-graph leaf that counts what reaches it, remembers the model matrix it was drawn
// with and reports its deletion through an optional flag.
struct ProbeNode : NodeUpdatable, NodeRenderable, NodeLoadable, NodeChild {
	int updates = 0;
	int renders = 0;
	glm::mat4 drawnWith{0.0f};
	bool* deleted = nullptr;

	explicit ProbeNode(bool* deletedFlag = nullptr) : deleted(deletedFlag) {}
	~ProbeNode() override {
		if (deleted != nullptr) *deleted = true;
	}

	void update(Step*) override { ++updates; }
	void render(MatrixStack* stack, RenderOptions*) override {
		++renders;
		drawnWith = stack->currentModelMatrix;
	}
};

// A shared, counted child, standing in for a mesh that several holders use.
struct SharedProbe : NodeResource, NodeChild {
	bool* deleted;

	SharedProbe(bool autoRelease, bool* deletedFlag) : NodeResource(autoRelease), deleted(deletedFlag) {}
	~SharedProbe() override { *deleted = true; }
};
