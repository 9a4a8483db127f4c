/*
 * Owns a Bullet discrete dynamics world and the configuration, dispatcher, broadphase and solver
 * it was built from, and steps it by each step's deltaTime. Body nodes register through attach and
 * detach. At teardown the world frees constraints, lets registered nodes forget it, deletes the
 * remaining collision objects with their motion states and then the kept shapes, and finally the
 * parts.
 */
#include "physics/BulletWorld.h"

#include "core/Step.h"
#include "physics/NodeBulletBody.h"

#include <btBulletDynamicsCommon.h>

BulletWorld::BulletWorld(float gravityX, float gravityY, float gravityZ) :
	collisionConfiguration(new btDefaultCollisionConfiguration()),
	dispatcher(new btCollisionDispatcher(collisionConfiguration)),
	broadphase(new btDbvtBroadphase()),
	solver(new btSequentialImpulseConstraintSolver()),
	world(new btDiscreteDynamicsWorld(dispatcher, broadphase, solver, collisionConfiguration)) {
	world->setGravity(btVector3(gravityX, gravityY, gravityZ));
}

BulletWorld::~BulletWorld() {
	if (world != nullptr) {
		// Constraints go first because they refer to the bodies deleted below.
		for (int i = world->getNumConstraints() - 1; i >= 0; --i) {
			btTypedConstraint* constraint = world->getConstraint(i);
			world->removeConstraint(constraint);
			delete constraint;
		}
		// The nodes forget the world and free a body taken out of it (an element taken out of
		// its layer); their bodies still in it go with the other objects below.
		const std::set<NodeBulletBody*> left = std::move(nodes);
		// Moved out and cleared before forgetWorld runs, so a node detaching itself during that
		// call edits an empty set, not the one being walked.
		nodes.clear();
		for (NodeBulletBody* node : left) node->forgetWorld();
		btCollisionObjectArray& objects = world->getCollisionObjectArray();
		for (int i = world->getNumCollisionObjects() - 1; i >= 0; --i) {
			btCollisionObject* object = objects[i];
			btRigidBody* body = btRigidBody::upcast(object);
			if (body != nullptr && body->getMotionState() != nullptr) delete body->getMotionState();
			world->removeCollisionObject(object);
			delete object;
		}
	}
	// Kept shapes are deleted only after the collision objects, so no body left in the world
	// outlives its shape.
	for (btCollisionShape* shape : keptShapes) delete shape;
	keptShapes.clear();
	// The world goes before the solver, broadphase, dispatcher and configuration it points to.
	delete world;
	delete solver;
	delete broadphase;
	delete dispatcher;
	delete collisionConfiguration;
	world = nullptr;
	solver = nullptr;
	broadphase = nullptr;
	dispatcher = nullptr;
	collisionConfiguration = nullptr;
}

void BulletWorld::update(Step* step) {
	// Bullet splits deltaTime into fixedTimeStep substeps, at most maxSubSteps of them.
	world->stepSimulation(static_cast<float>(step->deltaTime), maxSubSteps, fixedTimeStep);
}

void BulletWorld::attach(NodeBulletBody* node) {
	nodes.insert(node);
}

void BulletWorld::detach(NodeBulletBody* node) {
	nodes.erase(node);
}

void BulletWorld::keepLeftBody(btRigidBody* body, btCollisionShape* shape) {
	// Clearing the user pointer cuts the body's link back to its node.
	body->setUserPointer(nullptr);
	keptShapes.push_back(shape);
}
