/*
 * Defaults for physics bodies: moving and realigning only set or clear the refresh flag, and the
 * centre pushes call the point forms with the point from getPhysicsBodyCenter.
 */
#include "physics/NodePhysicsBody.h"

void NodePhysicsBody::translatePhysical(glm::vec3 position, bool relative) {
	needsToUpdate = true;
}

void NodePhysicsBody::realign() {
	needsToUpdate = false;
}

void NodePhysicsBody::applyForceToCenter(glm::vec3 force) {
	applyForce(force, getPhysicsBodyCenter());
}

void NodePhysicsBody::applyImpulseToCenter(glm::vec3 impulse) {
	applyImpulse(impulse, getPhysicsBodyCenter());
}

void NodePhysicsBody::update(Step* step) {}
