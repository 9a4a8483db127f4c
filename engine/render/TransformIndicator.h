#pragma once

class MatrixStack;
class RenderOptions;
class Transform;

// The debug axis indicator every transform draws at its origin while quen::debugDrawing is on:
// red x, green y and blue z lines of length 1 in the transform's space. Its shader and mesh
// (Transform::transformIndicatorShader and Transform::transformIndicatorMesh) are shared by all
// transforms and need a GL context, so they are made at the first chance that has one.
class TransformIndicator {
public:
	// Makes the shared shader and mesh when they do not exist yet and a GL context is current.
	static void makeIfPossible();
	// The game object's load: the GL objects made again in the current context (after the
	// full-screen toggle, a new one) and the mesh wired to the shader; makes both when missing.
	static void load();
	// The game object's unload: frees the GL objects, keeps the shader and mesh for the next load.
	static void unload();
	// The transforms' drawing hook: draws the indicator in the current model space.
	static void draw(Transform* transform, MatrixStack* matrixStack, RenderOptions* renderOptions);
	// Shut-down: releases the engine's references, nulls both and lets the next chance make them again.
	static void release();
};
