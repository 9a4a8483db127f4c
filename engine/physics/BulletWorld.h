#pragma once

#include "core/NodeUpdatable.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;

// One dynamics world, stepped once per update. It owns its library objects and, when
// destroyed, every constraint, collision object and motion state still in the world.
class BulletWorld : public NodeUpdatable {
public:
	btDefaultCollisionConfiguration* collisionConfiguration;
	btCollisionDispatcher* dispatcher;
	btDbvtBroadphase* broadphase;
	btSequentialImpulseConstraintSolver* solver;
	btDiscreteDynamicsWorld* world;
	int maxSubSteps = 1;
	float fixedTimeStep = 1.0f / 60.0f;

	BulletWorld(float gravityX, float gravityY, float gravityZ);
	~BulletWorld() override;

	void update(Step* step) override;
};
