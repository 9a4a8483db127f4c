#pragma once

#include "core/Entity.h"

#include <LinearMath/btIDebugDraw.h>

class btDiscreteDynamicsWorld;
class ComponentShaderBase;

// Makes a physics world visible: the world hands it lines, spheres, triangles and contact
// points while it renders, and it draws them in immediate mode over everything else.
// Its shader is made and loaded at construction, so a current GL context is needed.
class BulletDebugDrawer : public btIDebugDraw, public Entity {
public:
	int debugMode = 0;
	btDiscreteDynamicsWorld* world;
	// The frame's matrix stack and render options, held only during `render`.
	MatrixStack* matrixStack = nullptr;
	RenderOptions* renderOptions = nullptr;
	ComponentShaderBase* shader;

	explicit BulletDebugDrawer(btDiscreteDynamicsWorld* world);
	~BulletDebugDrawer() override;

	void drawLine(const btVector3& from, const btVector3& to, const btVector3& fromColor, const btVector3& toColor) override;
	void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
	// The sphere's vertices are placed around p itself: the fixed-function matrix does not reach the shader.
	void drawSphere(const btVector3& p, btScalar radius, const btVector3& color) override;
	void drawTriangle(const btVector3& a, const btVector3& b, const btVector3& c, const btVector3& color, btScalar alpha) override;
	void drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar distance, int lifeTime, const btVector3& color) override;
	void reportErrorWarning(const char* warningString) override;
	void draw3dText(const btVector3& location, const char* textString) override;
	void setDebugMode(int debugMode) override;
	int getDebugMode() const override;

	// Draws the world with line width 2.5 and no depth test, then puts both back.
	void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;
	void load() override;
	void unload() override;

	// The interface also names a pair of sphere and triangle forms; the library's own draw them.
	using btIDebugDraw::drawSphere;
	using btIDebugDraw::drawTriangle;

private:
	void color(const btVector3& c, btScalar alpha);
};
