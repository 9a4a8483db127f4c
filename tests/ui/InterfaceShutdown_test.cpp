#include "EngineStart.h"
#include "LogCapture.h"

#include "physics/BulletWorld.h"
#include "ui/NodeUI.h"
#include "ui/Plane.h"
#include "render/ComponentShaderBase.h"
#include "render/TriMesh.h"

#include <gtest/gtest.h>

// Shut-down frees the elements' shared shader and collider mesh while the context is alive,
// and the first element after a restart makes them again.
TEST(InterfaceShutdown, ReleasesTheSharedObjectsAndStartsAfresh) {
	LogCapture log;
	EngineStart::ensure();
	{
		BulletWorld world(0.0f, -9.8f, 0.0f);
		NodeUI element(&world);
		EXPECT_EQ(NodeUI::bgShader->referenceCount, 2);  // the shared one and the background's
	}
	ASSERT_NE(NodeUI::bgShader, nullptr);
	ASSERT_NE(NodeUI::colliderMesh, nullptr);
	EXPECT_EQ(NodeUI::bgShader->referenceCount, 1);
	EXPECT_EQ(NodeUI::colliderMesh->referenceCount, 1);

	EngineStart::restart();
	EXPECT_EQ(NodeUI::bgShader, nullptr);
	EXPECT_EQ(NodeUI::bgShaderTint, nullptr);
	EXPECT_EQ(NodeUI::bgShaderAlpha, nullptr);
	EXPECT_EQ(NodeUI::colliderMesh, nullptr);

	BulletWorld world(0.0f, -9.8f, 0.0f);
	NodeUI element(&world);
	EXPECT_NE(NodeUI::bgShader, nullptr);
	EXPECT_TRUE(NodeUI::bgShader->loaded);
	EXPECT_NE(NodeUI::colliderMesh, nullptr);
	EXPECT_EQ(element.background->shader, static_cast<Shader*>(NodeUI::bgShader));
}
