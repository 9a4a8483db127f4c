/*
 * Tests Entity as a node that passes update, render, load and unload on to its childTransform. It
 * keeps that child's parents list equal to its own, so cumulative matrices follow the wrapper
 * Transform. Giving it a second parent while Log::THROW_ON_ERROR is set ends the process with an
 * error.
 */
#include "LogCapture.h"
#include "ProbeNode.h"
#include "core/Entity.h"
#include "core/RenderOptions.h"
#include "core/Transform.h"

#include <gtest/gtest.h>

TEST(Entity, ForwardsToItsChildTransform) {
	Transform root;
	Entity* entity = new Entity();
	// With true, addChild wraps the entity in a new Transform that becomes its only parent; the
	// next test uses the wrapper this returns.
	root.addChild(entity, true);
	ProbeNode* probe = new ProbeNode();
	entity->childTransform->addChild(probe, false);
	MatrixStack stack;
	RenderOptions options;

	root.update(nullptr);
	root.render(&stack, &options);
	EXPECT_EQ(probe->updates, 1);
	EXPECT_EQ(probe->renders, 1);

	entity->updateEnabled = false;
	root.update(nullptr);
	root.render(&stack, &options);
	EXPECT_EQ(probe->updates, 1);  // updates stop, drawing goes on
	EXPECT_EQ(probe->renders, 2);

	// Hiding the entity stops drawing below it, so the render count stays at 2.
	entity->setVisible(false);
	root.render(&stack, &options);
	EXPECT_EQ(probe->renders, 2);

	root.load();
	EXPECT_TRUE(entity->loaded && entity->childTransform->loaded && probe->loaded);
	entity->unload();
	EXPECT_FALSE(entity->loaded || entity->childTransform->loaded || probe->loaded);
}

TEST(Entity, ChildTransformMirrorsItsPlace) {
	Transform root;
	root.translate(3, 0, 0, false);
	Entity* entity = new Entity();
	Transform* wrapper = root.addChild(entity, true);
	wrapper->translate(0, 2, 0, false);
	EXPECT_EQ(entity->parents, std::vector<Transform*>{wrapper});
	EXPECT_EQ(entity->childTransform->parents, std::vector<Transform*>{wrapper});
	EXPECT_EQ(glm::vec3(entity->childTransform->getCumulativeModelMatrix()[3]), glm::vec3(3, 2, 0));

	root.translate(1, 0, 0, true);
	EXPECT_EQ(glm::vec3(entity->childTransform->getCumulativeModelMatrix()[3]), glm::vec3(4, 2, 0));

	// removeChild returns 0 and clears both parents lists, so the cumulative matrix falls back to
	// the origin; no tree holds the entity any more, hence the delete.
	EXPECT_EQ(wrapper->removeChild(entity), 0);
	EXPECT_TRUE(entity->parents.empty());
	EXPECT_TRUE(entity->childTransform->parents.empty());
	EXPECT_EQ(glm::vec3(entity->childTransform->getCumulativeModelMatrix()[3]), glm::vec3(0, 0, 0));
	delete entity;
}

TEST(EntityDeathTest, ASecondParentIsFatal) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			Log::THROW_ON_ERROR = true;
			Transform a;
			Transform b;
			Entity* entity = new Entity();
			a.addChild(entity, false);
			b.addChild(entity, false);
		},
		testing::ExitedWithCode(EXIT_FAILURE), "Transform should never have more than one parent");
}
