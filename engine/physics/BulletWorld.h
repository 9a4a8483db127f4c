#pragma once

#include "core/NodeUpdatable.h"

#include <set>
#include <vector>

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionShape;
class btRigidBody;
class NodeBulletBody;

// One dynamics world, stepped once per update. It owns its library objects and, when
// destroyed, every constraint, collision object and motion state still in the world. The
// nodes made for it are told when it goes, so none of them touches it afterwards.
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

	// Called by the nodes made for this world, as they are made and destroyed.
	void attach(NodeBulletBody* node);
	void detach(NodeBulletBody* node);
	// A body left in the world by a node that is gone (its `world` was cleared first). Its user
	// pointer no longer names a node, and its shape is freed with the world, since the body goes
	// on using it until then.
	void keepLeftBody(btRigidBody* body, btCollisionShape* shape);

private:
	std::set<NodeBulletBody*> nodes;
	std::vector<btCollisionShape*> keptShapes;
};
