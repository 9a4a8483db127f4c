/*
 * Draws a Bullet world's debug geometry. render binds the drawer's shader, turns off depth testing
 * and widens lines, then has the world call back into the draw methods. Those methods emit
 * immediate-mode GL, with the colour sent through the shader's generic colour attribute. The
 * frame's matrix stack and render options are held only for that call.
 */
#include "render/BulletDebugDrawer.h"

#include "core/RenderOptions.h"
#include "render/ComponentShaderBase.h"
#include "render/GlStateCache.h"
#include "render/ShaderComponentMVP.h"
#include "render/ShaderComponentTexture.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <GL/glew.h>

#include <cmath>
#include <cstdio>

namespace {

void vertex(const btVector3& v) {
	glVertex3d(v.x(), v.y(), v.z());
}

}

// The extra reference keeps the shader alive for the drawer; the destructor's decrementAndDelete
// gives it back.
BulletDebugDrawer::BulletDebugDrawer(btDiscreteDynamicsWorld* drawnWorld) : world(drawnWorld), shader(new ComponentShaderBase()) {
	shader->components.push_back(new ShaderComponentMVP(shader));
	shader->components.push_back(new ShaderComponentTexture(shader, -1));
	shader->compileShader();
	shader->load();
	shader->incrementReferenceCount();
	shader->name = "Bullet Debug Drawer shader";
}

BulletDebugDrawer::~BulletDebugDrawer() {
	shader->decrementAndDelete();
	shader = nullptr;
}

// The shader reads the colour from its generic attribute, which the fixed-function colour
// does not feed (the lines would come out black), so the colour goes there.
void BulletDebugDrawer::color(const btVector3& c, btScalar alpha) {
	// A location below zero means the shader has no such attribute, and nothing is sent.
	if (shader->aVertexColorLoc >= 0) glVertexAttrib4f(shader->aVertexColorLoc, c.x(), c.y(), c.z(), alpha);
}

void BulletDebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& fromColor, const btVector3& toColor) {
	glBegin(GL_LINES);
	// The colour is set before each vertex, so the two ends of a line can have different colours.
	color(fromColor, 1);
	vertex(from);
	color(toColor, 1);
	vertex(to);
	glEnd();
}

void BulletDebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& color) {
	drawLine(from, to, color, color);
}

void BulletDebugDrawer::drawSphere(const btVector3& p, btScalar radius, const btVector3& sphereColor) {
	const float pi = 3.1415927f;
	const float twoPi = 6.2831855f;
	color(sphereColor, 1);
	// Draws a coarse sphere of six latitude bands, each one quad strip, where every longitude step
	// adds a vertex on both edges of the band.
	for (int i = 0; i <= 5; ++i) {
		const float lat0 = pi * (-0.5f + static_cast<float>(i - 1) / 5);
		const float lat1 = pi * (-0.5f + static_cast<float>(i) / 5);
		const float z0 = radius * std::sin(lat0);
		const float zr0 = radius * std::cos(lat0);
		const float z1 = radius * std::sin(lat1);
		const float zr1 = radius * std::cos(lat1);
		glBegin(GL_QUAD_STRIP);
		for (int j = 0; j <= 5; ++j) {
			const float lng = twoPi * static_cast<float>(j - 1) / 5;
			const float x = std::cos(lng);
			const float y = std::sin(lng);
			glNormal3f(x * zr0, y * zr0, z0);
			vertex(p + btVector3(x * zr0, y * zr0, z0));
			glNormal3f(x * zr1, y * zr1, z1);
			vertex(p + btVector3(x * zr1, y * zr1, z1));
		}
		glEnd();
	}
}

void BulletDebugDrawer::drawTriangle(const btVector3& a, const btVector3& b, const btVector3& c, const btVector3& triangleColor, btScalar alpha) {
	// The normal is the cross product of two edges, so it faces the side from which a, b, c run
	// anticlockwise.
	btVector3 n = (b - a).cross(c - a);
	// A degenerate triangle keeps a zero normal rather than dividing by zero.
	if (n.length2() > SIMD_EPSILON * SIMD_EPSILON) n.normalize();
	glBegin(GL_TRIANGLES);
	color(triangleColor, alpha);
	glNormal3d(n.x(), n.y(), n.z());
	vertex(a);
	vertex(b);
	vertex(c);
	glEnd();
}

// The normal is drawn as given, so its length shows; distance and life time are not drawn.
void BulletDebugDrawer::drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar distance, int lifeTime, const btVector3& pointColor) {
	color(pointColor, 1);
	glBegin(GL_LINES);
	vertex(pointOnB);
	vertex(pointOnB + normalOnB);
	glEnd();
}

void BulletDebugDrawer::reportErrorWarning(const char* warningString) {
	std::printf("%s\n", warningString);
}

void BulletDebugDrawer::draw3dText(const btVector3& location, const char* textString) {
	glRasterPos3f(location.x(), location.y(), location.z());
}

void BulletDebugDrawer::setDebugMode(int mode) {
	// The world reads this back through getDebugMode to pick what it hands over; 0 asks for
	// nothing.
	debugMode = mode;
}

int BulletDebugDrawer::getDebugMode() const {
	return debugMode;
}

void BulletDebugDrawer::render(MatrixStack* frameMatrixStack, RenderOptions* frameRenderOptions) {
	if (!visible) return;
	GLfloat lineWidth = 1.0f;
	// The current width is saved so the end of render can put it back.
	glGetFloatv(GL_LINE_WIDTH, &lineWidth);
	glLineWidth(2.5f);
	const bool depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
	if (depthTest) glDisable(GL_DEPTH_TEST);

	matrixStack = frameMatrixStack;
	renderOptions = frameRenderOptions;
	// The shader is recorded as the current one before clean, which sets its uniforms with this
	// drawer as the node.
	renderOptions->shader = shader;
	GlStateCache::useProgram(shader->programId);
	shader->clean(matrixStack, renderOptions, this);
	// Every draw callback runs inside this call, which is why the frame's state is held only
	// around it.
	world->debugDrawWorld();

	matrixStack = nullptr;
	renderOptions = nullptr;
	if (depthTest) glEnable(GL_DEPTH_TEST);
	glLineWidth(lineWidth);
}

void BulletDebugDrawer::load() {
	shader->load();
	Entity::load();
}

void BulletDebugDrawer::unload() {
	shader->unload();
	Entity::unload();
}
