/*
 * Checks that a shadable node sets its flag and its own pointer, and holds one reference on its
 * shader for as long as it lives. When the last holder goes, an auto-releasing shader is deleted,
 * which shows as its absence from the global list of live shaders. It also checks that a render
 * option's override shader is chosen over the node's own shader.
 */
#include "core/NodeShadable.h"
#include "core/RenderOptions.h"
#include "render/Shader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
struct Shaded : NodeShadable {
	explicit Shaded(Shader* s) : NodeShadable(s) {}
};

bool alive(Shader* s) {
	return std::find(Shader::allShaders.begin(), Shader::allShaders.end(), s) != Shader::allShaders.end();
}
}

TEST(NodeShadable, FlagPointerAndCountedReference) {
	Shader* shared = new Shader();  // auto-release
	{
		Shaded a(shared);
		EXPECT_EQ(a.nodeType, Node::NODE | Node::SHADABLE);
		EXPECT_EQ(a.shadable, static_cast<NodeShadable*>(&a));
		{
			Shaded b(shared);
			EXPECT_EQ(shared->referenceCount, 2);
		}
		EXPECT_EQ(shared->referenceCount, 1);
		EXPECT_TRUE(alive(shared));
	}
	EXPECT_FALSE(alive(shared));  // the last holder deleted it

	// With auto-release off, the count can drop to zero and the shader stays registered, so this
	// stack object is never deleted by a holder.
	Shader kept;
	kept.autoRelease = false;
	{
		Shaded c(&kept);
	}
	EXPECT_EQ(kept.referenceCount, 0);
	EXPECT_TRUE(alive(&kept));

	Shaded none(nullptr);
	EXPECT_EQ(none.shader, nullptr);
}

TEST(NodeShadable, ApplyShaderPrefersTheOverride) {
	Shader own;
	own.autoRelease = false;
	Shader override;
	Shaded node(&own);
	RenderOptions options;
	node.applyShader(&options);
	EXPECT_EQ(options.shader, &own);
	options.overrideShader = &override;
	node.applyShader(&options);
	EXPECT_EQ(options.shader, &override);

	Shaded bare(nullptr);
	options.overrideShader = nullptr;
	bare.applyShader(&options);
	EXPECT_EQ(options.shader, nullptr);
}
