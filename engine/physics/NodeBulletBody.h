#pragma once

#include "physics/NodePhysicsBody.h"

#include <LinearMath/btVector3.h>
#include <glm/gtc/quaternion.hpp>

class BulletWorld;
class MeshInterface;
class btRigidBody;
class btCollisionShape;

// A physics entity realised by one rigid body with a convex-hull shape. The body's user
// pointer is this node. The node owns its shape and its body, in the world or taken out of it;
// `world` is set at construction, and a world destroyed first makes the node free its body and
// clear `world`. An owner may clear `world` itself: the node then makes no call into the world,
// and a body still in it is the world's to free, with its shape.
class NodeBulletBody : public virtual NodePhysicsBody {
public:
	btVector3 bodyOrigin{0, 0, 0};
	BulletWorld* world;
	btRigidBody* body = nullptr;
	btCollisionShape* shape = nullptr;
	// Per-axis limit of the linear speed; -1 on an axis means no limit.
	btVector3 maxVelocity{-1, -1, -1};
	short collisionGroup = 0;
	short collisionMask = 0;

	explicit NodeBulletBody(BulletWorld* world);
	~NodeBulletBody() override;

	// Builds a new hull from the mesh's vertex positions. A previous shape is not freed here:
	// callers that replace it free it first.
	void setColliderAsMesh(MeshInterface* mesh);
	// A mass of 0 makes a static body. Needs a shape and a world; a body made earlier is replaced.
	// A node without a shape or a world says so once.
	virtual void createRigidBody(float mass, short group, short mask);
	// Takes the body out of the world, keeping it, or puts it back with its group and mask.
	// Neither does anything with `world` cleared.
	void leaveWorld();
	void joinWorld();
	bool inWorld() const;
	// The world's destruction: the body is freed (by the world when still in it) and `world`
	// cleared.
	void forgetWorld();
	virtual void rotatePhysical(glm::quat rotation, bool relative);
	// The axis is used as given, not normalised.
	virtual void rotatePhysical(float angleDegrees, float axisX, float axisY, float axisZ, bool relative);

	void update(Step* step) override;
	// These act on the body and do nothing (the centre is `bodyOrigin`) before one exists.
	void translatePhysical(glm::vec3 position, bool relative) override;
	void realign() override;
	void applyForce(glm::vec3 force, glm::vec3 point) override;
	void applyForceToCenter(glm::vec3 force) override;
	void applyImpulse(glm::vec3 impulse, glm::vec3 point) override;
	void applyImpulseToCenter(glm::vec3 impulse) override;
	glm::vec3 getPhysicsBodyCenter() override;

protected:
	// Lets go of the body as destruction does: taken out of the world and freed, or, with `world`
	// cleared, left to a world that still holds it, with its shape.
	void releaseBody();

private:
	bool reportedMissingParts = false;
	// The world that keeps this node on its list, apart from `world`, which owners may clear;
	// only that list and the shapes it keeps are touched through it. Null once that world is gone.
	BulletWorld* registeredWorld;

	void destroyBody();
	void leaveBodyBehind();
	void freeBody();
};
