#pragma once

#include "core/Entity.h"

#include <glm/vec3.hpp>

// An entity with a physics body: it can be moved, turned and pushed, and copies the
// body's pose back into its child transform.
class NodePhysicsBody : public virtual Entity {
public:
	// Set when the body was moved from outside, so the transform is refreshed even if the body sleeps.
	bool needsToUpdate = true;

	virtual void translatePhysical(glm::vec3 position, bool relative);
	virtual void realign();
	// The point is relative to the body's centre of mass.
	virtual void applyForce(glm::vec3 force, glm::vec3 point) = 0;
	virtual void applyForceToCenter(glm::vec3 force);
	virtual void applyImpulse(glm::vec3 impulse, glm::vec3 point) = 0;
	virtual void applyImpulseToCenter(glm::vec3 impulse);
	virtual glm::vec3 getPhysicsBodyCenter() = 0;

	// Neither the body nor the children are updated here; subclasses decide.
	void update(Step* step) override;
};
