/*
 * Tests the BulletWorld and NodeBulletBody wrappers over the Bullet physics library: stepping, who
 * frees what when a world or node goes, hull building, mass and collision filters, pose changes,
 * velocity limits, forces and update. The fixture makes a GL context, a cube mesh of half side 0.5
 * and a world with gravity −9.8 on y, and makeBody builds a node whose hull comes from that mesh.
 * Counting subclasses bump an outside integer in their destructors so ownership can be checked,
 * and a global tick callback records each fixed substep. Vector and quaternion helpers compare
 * with a 1e-5 tolerance.
 */
#include "GlContext.h"
#include "LogCapture.h"

#include "physics/BulletWorld.h"
#include "physics/NodeBulletBody.h"
#include "core/Step.h"
#include "core/Transform.h"
#include "render/MeshFactory.h"
#include "render/QuadMesh.h"

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const float EPS = 1e-5f;

// Each component is compared with its own tolerance, so a failure names the axis that is off.
void expectVec(const btVector3& actual, float x, float y, float z, float eps = EPS) {
	EXPECT_NEAR(actual.x(), x, eps);
	EXPECT_NEAR(actual.y(), y, eps);
	EXPECT_NEAR(actual.z(), z, eps);
}

void expectVec(const glm::vec3& actual, float x, float y, float z, float eps = EPS) {
	// The glm overload converts to btVector3 and reuses the Bullet one.
	expectVec(btVector3(actual.x, actual.y, actual.z), x, y, z, eps);
}

// Quaternions q and -q are the same rotation.
void expectSameRotation(const btQuaternion& actual, float x, float y, float z, float w) {
	// A negative dot product means the opposite sign: (0, 0, −s, −s) is flipped to match (0, 0, s,
	// s).
	const float sign = actual.dot(btQuaternion(x, y, z, w)) < 0 ? -1.0f : 1.0f;
	EXPECT_NEAR(sign * actual.x(), x, EPS);
	EXPECT_NEAR(sign * actual.y(), y, EPS);
	EXPECT_NEAR(sign * actual.z(), z, EPS);
	EXPECT_NEAR(sign * actual.w(), w, EPS);
}

struct CountingMotionState : btDefaultMotionState {
	int* deletions;
	explicit CountingMotionState(int* counter) : deletions(counter) {}
	// The counter lives outside the object, so the test can read it after the world has deleted
	// this state.
	~CountingMotionState() override { ++*deletions; }
};

struct CountingConstraint : btPoint2PointConstraint {
	int* deletions;
	// The constraint pins the body's own origin; only its deletion count matters to the tests.
	CountingConstraint(btRigidBody& body, int* counter) : btPoint2PointConstraint(body, btVector3(0, 0, 0)), deletions(counter) {}
	~CountingConstraint() override { ++*deletions; }
};

// A concave shape whose inertia, were it asked, would not be zero.
struct ConcaveProbe : btEmptyShape {
	mutable bool asked = false;
	void calculateLocalInertia(btScalar mass, btVector3& inertia) const override {
		// Records any call, so the concave case can prove mass alone never asks for inertia.
		asked = true;
		inertia.setValue(1, 1, 1);
	}
};

// Global because Bullet's tick callback is a plain function with no capture; each case clears it
// before stepping.
std::vector<btScalar> ticks;
void recordTick(btDynamicsWorld* world, btScalar timeStep) {
	ticks.push_back(timeStep);
}

// Counts the updates that reach it through the tree.
struct UpdateCounter : Entity {
	int updates = 0;
	void update(Step* step) override { ++updates; }
};

class Physics : public ::testing::Test {
protected:
	// Declared before world, so the world is destroyed first and the cube mesh afterwards.
	std::unique_ptr<QuadMesh> cube;
	std::unique_ptr<BulletWorld> world;

	void SetUp() override {
		GlContext::ensure();
		// The hull test shows this mesh has corners at ±0.5.
		cube.reset(makeCubeMesh(0.5f));
		world.reset(new BulletWorld(0, -9.8f, 0));
	}

	// Bodies live in the world, so they go before it.
	std::unique_ptr<NodeBulletBody> makeBody(float mass, btVector3 origin = btVector3(0, 0, 0)) {
		std::unique_ptr<NodeBulletBody> node(new NodeBulletBody(world.get()));
		node->bodyOrigin = origin;
		node->setColliderAsMesh(cube.get());
		// Mass, then collision group 1 and mask −1, which has every bit set.
		node->createRigidBody(mass, 1, -1);
		return node;
	}

	void stepWorld(double deltaTime) {
		Step step;
		// Only deltaTime is set; the world's update reads it to step the simulation.
		step.deltaTime = deltaTime;
		world->update(&step);
	}
};

}

TEST_F(Physics, WorldStepsOnceWithAtMostOneFixedSubstep) {
	EXPECT_EQ(world->maxSubSteps, 1);
	EXPECT_EQ(world->fixedTimeStep, 1.0f / 60.0f);
	expectVec(world->world->getGravity(), 0, -9.8f, 0);

	struct Case {
		double deltaTime;
		size_t ticks;
	};
	// 0.05 s would need three fixed steps: only one is allowed. Less than one fixed step waits.
	for (Case c : {Case{0.05, 1}, Case{0.02, 1}, Case{0.01, 0}}) {
		SCOPED_TRACE(c.deltaTime);
		// A fresh world per case, so time left over from an earlier case cannot add a tick.
		world.reset(new BulletWorld(0, -9.8f, 0));
		world->world->setInternalTickCallback(recordTick);
		ticks.clear();
		std::unique_ptr<NodeBulletBody> node = makeBody(1.0f);
		stepWorld(c.deltaTime);
		ASSERT_EQ(ticks.size(), c.ticks);
		for (btScalar t : ticks) EXPECT_EQ(t, 1.0f / 60.0f);
		// After n ticks the body has fallen for n/60 s: one tick gives −9.8 / 60 ≈ −0.163.
		expectVec(node->body->getLinearVelocity(), 0, c.ticks * -9.8f / 60.0f, 0);
	}
}

TEST_F(Physics, WorldDestructionFreesEverythingStillInIt) {
	int motionStates = 0;
	int constraints = 0;
	btBoxShape box(btVector3(1, 1, 1));
	for (int i = 0; i < 2; ++i) {
		// The box shape is shared by every body here and outlives the world, which is reset before
		// the box leaves scope.
		btRigidBody* body = new btRigidBody(1.0f, new CountingMotionState(&motionStates), &box, btVector3(1, 1, 1));
		world->world->addRigidBody(body);
		if (i == 0) world->world->addConstraint(new CountingConstraint(*body, &constraints));
	}
	btCollisionObject* plain = new btCollisionObject();
	plain->setCollisionShape(&box);
	world->world->addCollisionObject(plain);
	// A body made by a node: the world frees it and the node forgets the world.
	std::unique_ptr<NodeBulletBody> node = makeBody(0.0f);
	// Two bodies, the plain object and the node's body make four.
	ASSERT_EQ(world->world->getNumCollisionObjects(), 4);

	world.reset();
	// Resetting the world freed both motion states and the one constraint.
	EXPECT_EQ(motionStates, 2);
	EXPECT_EQ(constraints, 1);
	EXPECT_EQ(node->world, nullptr);
	EXPECT_EQ(node->body, nullptr);
	node.reset();  // would touch the freed world (a sanitizer error) if it called into the library
}

TEST_F(Physics, HullIsMadeFromEveryVertexPosition) {
	NodeBulletBody node(world.get());
	node.setColliderAsMesh(cube.get());
	ASSERT_NE(node.shape, nullptr);
	ASSERT_EQ(node.shape->getShapeType(), CONVEX_HULL_SHAPE_PROXYTYPE);
	btConvexHullShape* hull = static_cast<btConvexHullShape*>(node.shape);
	// One hull point per mesh vertex, in the mesh's vertex order.
	ASSERT_EQ(hull->getNumPoints(), static_cast<int>(cube->vertices.size()));
	for (int i = 0; i < hull->getNumPoints(); ++i) {
		const Vertex& v = cube->vertices[i];
		expectVec(hull->getUnscaledPoints()[i], v.x, v.y, v.z);
	}
	// The hull is the cube: its farthest points are the corners.
	expectVec(hull->localGetSupportingVertexWithoutMargin(btVector3(1, 1, 1)), 0.5f, 0.5f, 0.5f);
	// The corner chosen follows the direction's signs: (−1, 2, −3) picks (−0.5, 0.5, −0.5).
	expectVec(hull->localGetSupportingVertexWithoutMargin(btVector3(-1, 2, -3)), -0.5f, 0.5f, -0.5f);
}

TEST_F(Physics, RigidBodyMassDecidesInertiaAndWhetherItIsStatic) {
	struct Case {
		const char* name;
		float mass;
		bool concave;
		bool staticBody;
		bool inertia;
	};
	for (Case c : {Case{"static hull", 0, false, true, false}, Case{"dynamic hull", 2, false, false, true},
				   Case{"concave with mass", 2, true, false, false}}) {
		SCOPED_TRACE(c.name);
		NodeBulletBody node(world.get());
		node.bodyOrigin = btVector3(1, 2, 3);
		ConcaveProbe* probe = nullptr;
		if (c.concave) {
			node.shape = probe = new ConcaveProbe();
		} else {
			node.setColliderAsMesh(cube.get());
		}
		node.createRigidBody(c.mass, 4, 6);
		ASSERT_NE(node.body, nullptr);
		EXPECT_EQ(node.body->isStaticObject(), c.staticBody);
		EXPECT_EQ(node.body->getLocalInertia().length2() > 0, c.inertia);
		EXPECT_FALSE(probe != nullptr && probe->asked);
		EXPECT_EQ(node.body->getUserPointer(), &node);
		EXPECT_EQ(node.body->getCollisionShape(), node.shape);
		// Friction 0.5 is set on every body made here.
		EXPECT_EQ(node.body->getFriction(), 0.5f);
		expectVec(node.body->getWorldTransform().getOrigin(), 1, 2, 3);
		expectSameRotation(node.body->getWorldTransform().getRotation(), 0, 0, 0, 1);
		EXPECT_EQ(node.collisionGroup, 4);
		EXPECT_EQ(node.collisionMask, 6);
		// Group and mask reach the broadphase as given, 4 and 6.
		EXPECT_EQ(node.body->getBroadphaseHandle()->m_collisionFilterGroup, 4);
		EXPECT_EQ(node.body->getBroadphaseHandle()->m_collisionFilterMask, 6);
		// Only one object at a time: the previous case's node removed its body when it went out of
		// scope.
		EXPECT_EQ(world->world->getNumCollisionObjects(), 1);
	}
	// Each node took its body out of the world when it went.
	EXPECT_EQ(world->world->getNumCollisionObjects(), 0);
}

TEST_F(Physics, TranslationMovesTheBodyNotItsMotionState) {
	for (bool relative : {true, false}) {
		SCOPED_TRACE(relative);
		std::unique_ptr<NodeBulletBody> node = makeBody(1.0f, btVector3(1, 1, 1));
		// realign first clears needsToUpdate, so the translate is what sets it again.
		node->realign();
		node->translatePhysical(glm::vec3(1, 2, 3), relative);
		EXPECT_TRUE(node->needsToUpdate);
		// Relative adds to the body origin: (1, 1, 1) + (1, 2, 3) = (2, 3, 4).
		const glm::vec3 expected = relative ? glm::vec3(2, 3, 4) : glm::vec3(1, 2, 3);
		expectVec(node->getPhysicsBodyCenter(), expected.x, expected.y, expected.z);
		btTransform graphics;
		node->body->getMotionState()->getWorldTransform(graphics);
		// The motion state stays at the old origin until realign copies the body's pose out.
		expectVec(graphics.getOrigin(), 1, 1, 1);
	}
}

TEST_F(Physics, RotationIsAbsoluteOrAppliedAfterTheCurrentOne) {
	std::unique_ptr<NodeBulletBody> node = makeBody(0.0f);
	const float s45 = std::sin(glm::radians(45.0f));
	node->rotatePhysical(30, 1, 0, 0, false);
	// Absolute calls replace the rotation: only the 90° about z remains, (0, 0, sin 45°, cos 45°).
	node->rotatePhysical(90, 0, 0, 1, false);
	expectSameRotation(node->body->getWorldTransform().getRotation(), 0, 0, s45, s45);

	// glm::quat takes w first, so this is the identity.
	node->rotatePhysical(glm::quat(1, 0, 0, 0), false);
	node->rotatePhysical(90, 0, 0, 1, true);
	node->rotatePhysical(90, 0, 0, 1, true);
	// Two relative 90° turns about z make 180°: (0, 0, 1, 0).
	expectSameRotation(node->body->getWorldTransform().getRotation(), 0, 0, 1, 0);

	// Relative: the given rotation follows the current one (given × current).
	const glm::quat current = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
	const glm::quat given = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
	node->rotatePhysical(current, false);
	node->translatePhysical(glm::vec3(5, 6, 7), false);
	node->rotatePhysical(given, true);
	const glm::quat expected = given * current;
	expectSameRotation(node->body->getWorldTransform().getRotation(), expected.x, expected.y, expected.z, expected.w);
	// A rotation leaves the body origin where it was.
	expectVec(node->getPhysicsBodyCenter(), 5, 6, 7);
	EXPECT_TRUE(node->needsToUpdate);
}

TEST_F(Physics, RealignCopiesThePoseAndLimitsTheVelocity) {
	struct Case {
		btVector3 limits;
		btVector3 velocity;
		btVector3 expected;
	};
	const Case cases[] = {
		{{2, -1, 0}, {-5, 7, 0.5f}, {-2, 7, 0}},
		{{-1, -1, -1}, {-500, 700, 900}, {-500, 700, 900}},
		{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
		{{3, 3, 3}, {3, -3, 1}, {3, -3, 1}},
		{{1, 2, 3}, {-4, -5, 6}, {-1, -2, 3}},
	};
	for (const Case& c : cases) {
		std::unique_ptr<NodeBulletBody> node = makeBody(1.0f);
		node->maxVelocity = c.limits;
		node->body->setLinearVelocity(c.velocity);
		node->translatePhysical(glm::vec3(4, 5, 6), false);
		node->rotatePhysical(90, 0, 1, 0, false);
		node->realign();
		expectVec(node->body->getLinearVelocity(), c.expected.x(), c.expected.y(), c.expected.z());
		expectVec(node->bodyOrigin, 4, 5, 6);
		expectVec(node->childTransform->translationVector, 4, 5, 6);
		const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
		EXPECT_NEAR(std::fabs(glm::dot(node->childTransform->orientation, turned)), 1.0f, EPS);
		// realign copies position and rotation out to bodyOrigin and the child transform, then
		// clears needsToUpdate.
		EXPECT_FALSE(node->needsToUpdate);
	}
}

TEST_F(Physics, UpdateRealignsAwakeBodiesAndMovedSleepersOnly) {
	std::unique_ptr<NodeBulletBody> node = makeBody(1.0f, btVector3(0, 10, 0));
	UpdateCounter* child = new UpdateCounter();
	node->childTransform->addChild(child, false);
	Step step;
	node->update(&step);
	EXPECT_FALSE(node->needsToUpdate);
	expectVec(node->childTransform->translationVector, 0, 10, 0);

	// An awake body falls and its entity follows.
	for (int i = 0; i < 3; ++i) {
		stepWorld(1.0 / 60.0);
		node->update(&step);
	}
	const float fallen = node->body->getWorldTransform().getOrigin().y();
	EXPECT_LT(fallen, 10.0f);
	expectVec(node->childTransform->translationVector, 0, fallen, 0);

	// A sleeper keeps its entity where it was until it is moved from outside.
	node->body->setActivationState(ISLAND_SLEEPING);
	// Moving the world transform directly neither wakes the body nor sets needsToUpdate, so the
	// next update ignores it.
	node->body->getWorldTransform().setOrigin(btVector3(0, 20, 0));
	node->update(&step);
	expectVec(node->childTransform->translationVector, 0, fallen, 0);
	node->translatePhysical(glm::vec3(0, 30, 0), false);
	node->update(&step);
	// translatePhysical sets needsToUpdate, so even a sleeping body is followed.
	expectVec(node->childTransform->translationVector, 0, 30, 0);
	EXPECT_FALSE(node->needsToUpdate);
	// The node's update never passed the update to the counter child.
	EXPECT_EQ(child->updates, 0);
}

TEST_F(Physics, ForcesAndImpulsesWakeTheBodyAndPushIt) {
	enum Kind { FORCE, FORCE_AT_CENTER, IMPULSE, IMPULSE_AT_CENTER };
	for (Kind kind : {FORCE, FORCE_AT_CENTER, IMPULSE, IMPULSE_AT_CENTER}) {
		SCOPED_TRACE(kind);
		// Zero gravity, so the velocity comes from the push alone.
		world->world->setGravity(btVector3(0, 0, 0));
		std::unique_ptr<NodeBulletBody> node = makeBody(2.0f, btVector3(7, 0, 0));
		// Each test starts asleep, so the active state after the call shows the call itself woke
		// the body.
		node->body->setActivationState(ISLAND_SLEEPING);
		const glm::vec3 push(6, 0, 0);
		const glm::vec3 offset(0, 1, 0);  // off the centre: the body also spins about z
		if (kind == FORCE) node->applyForce(push, offset);
		if (kind == FORCE_AT_CENTER) node->applyForceToCenter(push);
		if (kind == IMPULSE) node->applyImpulse(push, offset);
		if (kind == IMPULSE_AT_CENTER) node->applyImpulseToCenter(push);
		EXPECT_EQ(node->body->getActivationState(), ACTIVE_TAG);
		const bool isForce = kind == FORCE || kind == FORCE_AT_CENTER;
		if (isForce) stepWorld(1.0 / 60.0);
		// Mass 2 and push 6: an impulse gives 6 / 2 = 3 at once, a force over one 1/60 s step
		// gives 3/60 = 0.05.
		const float speed = isForce ? 3.0f / 60.0f : 3.0f;
		expectVec(node->body->getLinearVelocity(), speed, 0, 0);
		const bool spins = kind == FORCE || kind == IMPULSE;
		// Pushing along x at offset (0, 1, 0) gives a torque about z only; pushes at the centre
		// give none.
		EXPECT_EQ(std::fabs(node->body->getAngularVelocity().z()) > EPS, spins);
		EXPECT_NEAR(node->body->getAngularVelocity().x(), 0, EPS);
		EXPECT_NEAR(node->body->getAngularVelocity().y(), 0, EPS);
	}
}

TEST_F(Physics, BodiesAreReplacedAndLeaveTheWorldWithTheirNode) {
	std::unique_ptr<NodeBulletBody> node = makeBody(1.0f);
	node->createRigidBody(0.0f, 1, -1);
	// A second createRigidBody replaces the body: still one object, now static, and the world's
	// array holds the new one.
	EXPECT_EQ(world->world->getNumCollisionObjects(), 1);
	EXPECT_TRUE(node->body->isStaticObject());
	EXPECT_EQ(world->world->getCollisionObjectArray()[0], node->body);
	node.reset();
	EXPECT_EQ(world->world->getNumCollisionObjects(), 0);
}

TEST_F(Physics, WithoutShapeNoBodyIsMadeAndBodyOperationsDoNothing) {
	LogCapture log;
	NodeBulletBody node(world.get());
	node.name = "bare";
	node.bodyOrigin = btVector3(1, 2, 3);
	node.createRigidBody(1.0f, 1, -1);
	EXPECT_EQ(node.body, nullptr);
	// With no shape no body is made, and a warning names the node.
	EXPECT_TRUE(log.contains(Log::Level::WARN, "NodeBulletBody \"bare\": a rigid body needs a collision shape and a world"));
	EXPECT_EQ(world->world->getNumCollisionObjects(), 0);

	node.translatePhysical(glm::vec3(1, 1, 1), true);
	node.rotatePhysical(90, 0, 0, 1, true);
	node.applyForce(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0));
	node.applyForceToCenter(glm::vec3(1, 0, 0));
	node.applyImpulse(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0));
	node.applyImpulseToCenter(glm::vec3(1, 0, 0));
	node.realign();
	Step step;
	node.update(&step);
	expectVec(node.getPhysicsBodyCenter(), 1, 2, 3);
	// Every call is then a no-op: the centre falls back to bodyOrigin and the child transform
	// stays at the origin.
	expectVec(node.childTransform->translationVector, 0, 0, 0);
}

namespace {

// A body kind of its own that records what the base defaults hand it.
struct RecordingBody : NodePhysicsBody {
	std::vector<std::pair<glm::vec3, glm::vec3>> forces;
	std::vector<std::pair<glm::vec3, glm::vec3>> impulses;
	void applyForce(glm::vec3 force, glm::vec3 point) override { forces.push_back({force, point}); }
	void applyImpulse(glm::vec3 impulse, glm::vec3 point) override { impulses.push_back({impulse, point}); }
	glm::vec3 getPhysicsBodyCenter() override { return glm::vec3(4, 5, 6); }
};

}

TEST(PhysicsBody, BaseDefaultsPushAtTheCentreAndUpdateNothing) {
	RecordingBody body;
	UpdateCounter* child = new UpdateCounter();
	body.childTransform->addChild(child, false);
	// A new body starts needing an update; realign clears the flag and translatePhysical sets it
	// again without moving the child transform.
	EXPECT_TRUE(body.needsToUpdate);
	body.realign();
	EXPECT_FALSE(body.needsToUpdate);
	body.translatePhysical(glm::vec3(1, 1, 1), true);
	EXPECT_TRUE(body.needsToUpdate);
	expectVec(body.childTransform->translationVector, 0, 0, 0);

	body.applyForceToCenter(glm::vec3(1, 2, 3));
	body.applyImpulseToCenter(glm::vec3(7, 8, 9));
	ASSERT_EQ(body.forces.size(), 1u);
	ASSERT_EQ(body.impulses.size(), 1u);
	expectVec(body.forces[0].first, 1, 2, 3);
	// The base centre helpers forward to applyForce and applyImpulse with getPhysicsBodyCenter,
	// (4, 5, 6), as the point.
	expectVec(body.forces[0].second, 4, 5, 6);
	expectVec(body.impulses[0].first, 7, 8, 9);
	expectVec(body.impulses[0].second, 4, 5, 6);

	Step step;
	body.update(&step);
	// The base update reaches no child.
	EXPECT_EQ(child->updates, 0);
}

// An owner may clear `world`, and the node and the world may go in any order: nothing touches
// freed memory (a sanitizer error), and the body is freed once, by the world while it holds it.
// A body left in a live world keeps its shape until the world goes, and names no node.
TEST_F(Physics, NodeWorldAndClearedPointerGoInAnyOrder) {
	enum Action { CLEAR, NODE, WORLD };
	struct Case {
		const char* name;
		std::vector<Action> actions;
		bool bodyInWorld;
	};
	const Case cases[] = {
		{"clear, node, world", {CLEAR, NODE, WORLD}, true},
		{"clear, world, node", {CLEAR, WORLD, NODE}, true},
		{"world, clear, node", {WORLD, CLEAR, NODE}, true},
		{"world, node", {WORLD, NODE}, true},
		{"out of the world: clear, node, world", {CLEAR, NODE, WORLD}, false},
		{"out of the world: clear, world, node", {CLEAR, WORLD, NODE}, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		world.reset(new BulletWorld(0, -9.8f, 0));
		std::unique_ptr<NodeBulletBody> node = makeBody(1.0f);
		int freed = 0;
		// setMotionState does not free the state it replaces, so the old one is deleted here
		// first.
		delete node->body->getMotionState();
		node->body->setMotionState(new CountingMotionState(&freed));
		// These cases take the body out of the world before any of the listed actions.
		if (!c.bodyInWorld) node->leaveWorld();
		bool cleared = false;
		for (Action action : c.actions) {
			if (action == CLEAR) {
				node->world = nullptr;
				cleared = true;
			} else if (action == NODE) {
				node.reset();
				// With `world` cleared the node leaves the world alone: its body stays in it, and
				// the world can still be stepped with it.
				if (world && cleared) {
					EXPECT_EQ(world->world->getNumCollisionObjects(), c.bodyInWorld ? 1 : 0);
					if (c.bodyInWorld) {
						EXPECT_EQ(world->world->getCollisionObjectArray()[0]->getUserPointer(), nullptr)
							<< "the body left behind still names the deleted node";
					}
					// Stepping shows the world still runs with a body whose node is gone.
					world->world->stepSimulation(1.0f / 60.0f);
				}
			} else {
				world.reset();
			}
		}
		// In every order the counting motion state is freed exactly once.
		EXPECT_EQ(freed, 1);
	}
}
