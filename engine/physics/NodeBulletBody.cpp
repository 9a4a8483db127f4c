/*
 * Ties a scene node to one Bullet rigid body. A convex hull built from a mesh becomes the shape,
 * createRigidBody wraps it in a motion state and adds the body to the world, and each update
 * copies the body's pose into the child transform while clamping its speed. On teardown,
 * releaseBody either frees the body or hands a body still in the world, with its shape, to the
 * registered world. When the world dies first, forgetWorld frees only a body outside it.
 */
#include "physics/NodeBulletBody.h"

#include "physics/BulletWorld.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "render/MeshInterface.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace {

btVector3 toBullet(glm::vec3 v) {
	return btVector3(v.x, v.y, v.z);
}

}

NodeBulletBody::NodeBulletBody(BulletWorld* ownWorld) : world(ownWorld), registeredWorld(ownWorld) {
	if (registeredWorld != nullptr) registeredWorld->attach(this);
}

NodeBulletBody::~NodeBulletBody() {
	// This has to run before the shape is deleted. A body handed to the world takes the shape with
	// it and clears `shape`, so the delete below frees only a shape this node still owns, and
	// deleting null does nothing.
	releaseBody();
	// The world may outlive this node whatever became of `world`.
	if (registeredWorld != nullptr) registeredWorld->detach(this);
	delete shape;
	shape = nullptr;
	body = nullptr;
	world = nullptr;
	registeredWorld = nullptr;
}

void NodeBulletBody::releaseBody() {
	if (body == nullptr) return;
	if (world != nullptr) {
		destroyBody();
	} else if (registeredWorld != nullptr) {
		leaveBodyBehind();
	}
	body = nullptr;
}

// Takes the body out of the world and frees it.
void NodeBulletBody::destroyBody() {
	leaveWorld();
	freeBody();
}

// `world` was cleared while the world lives on, so nothing here calls into it. A body taken out
// of it would never be freed by anyone else; one still in it stays there until the world goes,
// and its shape with it, so stepping the world never reads a freed shape and its user pointer
// never names this node.
void NodeBulletBody::leaveBodyBehind() {
	// A body outside the world is referenced by nothing but this node, so it is freed at once with
	// its motion state.
	if (!body->isInWorld()) {
		freeBody();
		return;
	}
	registeredWorld->keepLeftBody(body, shape);
	shape = nullptr;
}

void NodeBulletBody::freeBody() {
	// The body does not free its motion state, so the state is deleted first, while the body can
	// still be asked for it.
	delete body->getMotionState();
	delete body;
	body = nullptr;
}

void NodeBulletBody::setColliderAsMesh(MeshInterface* mesh) {
	btConvexHullShape* hull = new btConvexHullShape(nullptr, 0, 16);
	for (const Vertex& v : mesh->vertices) hull->addPoint(btVector3(v.x, v.y, v.z), true);
	shape = hull;
}

void NodeBulletBody::createRigidBody(float mass, short group, short mask) {
	if (shape == nullptr || world == nullptr) {
		// Interface elements ask again at every update.
		if (!reportedMissingParts) {
			Log::warn("NodeBulletBody \"" + name + "\": a rigid body needs a collision shape and a world");
			reportedMissingParts = true;
		}
		return;
	}
	// The old body and its motion state are freed, but the shape is kept and used by the new body.
	if (body != nullptr) destroyBody();
	collisionGroup = group;
	collisionMask = mask;
	btTransform start;
	start.setIdentity();
	// bodyOrigin is refreshed by realign, so a body rebuilt later starts where the previous one
	// last was.
	start.setOrigin(bodyOrigin);
	btDefaultMotionState* motionState = new btDefaultMotionState(start);
	btVector3 inertia(0, 0, 0);
	// Only dynamic bodies with non-concave shapes get an inertia from the shape; a mass of 0 or a
	// concave shape keeps zero inertia.
	if (mass != 0.0f && !shape->isConcave()) shape->calculateLocalInertia(mass, inertia);
	btRigidBody::btRigidBodyConstructionInfo info(mass, motionState, shape, inertia);
	body = new btRigidBody(info);
	world->world->addRigidBody(body, group, mask);
	body->setUserPointer(this);
}

void NodeBulletBody::leaveWorld() {
	if (world != nullptr && inWorld()) world->world->removeRigidBody(body);
}

void NodeBulletBody::joinWorld() {
	if (body != nullptr && world != nullptr && !inWorld()) world->world->addRigidBody(body, collisionGroup, collisionMask);
}

bool NodeBulletBody::inWorld() const {
	return body != nullptr && body->isInWorld();
}

// `world` may be cleared already, so the dying world frees a body still in it itself.
void NodeBulletBody::forgetWorld() {
	if (body != nullptr && !inWorld()) freeBody();
	body = nullptr;
	world = nullptr;
	registeredWorld = nullptr;
}

void NodeBulletBody::rotatePhysical(glm::quat rotation, bool relative) {
	if (body == nullptr) return;
	btTransform& pose = body->getWorldTransform();
	const btQuaternion given(rotation.x, rotation.y, rotation.z, rotation.w);
	// With `relative`, the given rotation is applied on top of the current one. needsToUpdate
	// makes the next update copy the pose even while the body sleeps.
	pose.setRotation(relative ? given * pose.getRotation() : given);
	needsToUpdate = true;
}

void NodeBulletBody::rotatePhysical(float angleDegrees, float axisX, float axisY, float axisZ, bool relative) {
	// Degrees are turned into radians and halved for the quaternion: 90 degrees about (0, 1, 0)
	// gives h of about 0.785 and a quaternion of (0.707, 0, 0.707, 0) as w, x, y, z.
	const float h = angleDegrees * 0.017453292f * 0.5f;
	const float s = std::sin(h);
	rotatePhysical(glm::quat(std::cos(h), axisX * s, axisY * s, axisZ * s), relative);
}

void NodeBulletBody::update(Step* step) {
	if (body == nullptr) return;
	const int state = body->getActivationState();
	// Sleeping or disabled bodies do not move, so their pose is copied only after a change made
	// from outside.
	if ((state != ISLAND_SLEEPING && state != DISABLE_SIMULATION) || needsToUpdate) realign();
}

void NodeBulletBody::translatePhysical(glm::vec3 position, bool relative) {
	if (body == nullptr) return;
	btTransform& pose = body->getWorldTransform();
	pose.setOrigin(relative ? pose.getOrigin() + toBullet(position) : toBullet(position));
	needsToUpdate = true;
}

void NodeBulletBody::realign() {
	if (body == nullptr) return;
	const btTransform& pose = body->getWorldTransform();
	const btQuaternion rotation = pose.getRotation();
	bodyOrigin = pose.getOrigin();
	childTransform->translate(bodyOrigin.x(), bodyOrigin.y(), bodyOrigin.z(), false);

	btVector3 velocity = body->getLinearVelocity();
	for (int axis = 0; axis < 3; ++axis) {
		const btScalar limit = maxVelocity[axis];
		// Each axis is clamped to plus or minus its limit, keeping the sign: a limit of 5 turns -7
		// into -5 and leaves 3 alone.
		if (limit == -1 || std::fabs(velocity[axis]) <= limit) continue;
		velocity[axis] = velocity[axis] >= 0 ? limit : -limit;
	}
	body->setLinearVelocity(velocity);

	childTransform->setOrientation(glm::quat(rotation.w(), rotation.x(), rotation.y(), rotation.z()));
	needsToUpdate = false;
}

void NodeBulletBody::applyForce(glm::vec3 force, glm::vec3 point) {
	if (body == nullptr) return;
	// This wakes a sleeping body so the force is not lost on it; each push below does the same.
	body->activate(false);
	body->applyForce(toBullet(force), toBullet(point));
}

void NodeBulletBody::applyForceToCenter(glm::vec3 force) {
	if (body == nullptr) return;
	body->activate(false);
	body->applyCentralForce(toBullet(force));
}

void NodeBulletBody::applyImpulse(glm::vec3 impulse, glm::vec3 point) {
	if (body == nullptr) return;
	body->activate(false);
	body->applyImpulse(toBullet(impulse), toBullet(point));
}

void NodeBulletBody::applyImpulseToCenter(glm::vec3 impulse) {
	if (body == nullptr) return;
	body->activate(false);
	body->applyCentralImpulse(toBullet(impulse));
}

glm::vec3 NodeBulletBody::getPhysicsBodyCenter() {
	// Without a body, the last known centre is returned: the start position, or the pose the last
	// realign saw.
	if (body == nullptr) return glm::vec3(bodyOrigin.x(), bodyOrigin.y(), bodyOrigin.z());
	const btVector3& origin = body->getWorldTransform().getOrigin();
	return glm::vec3(origin.x(), origin.y(), origin.z());
}
