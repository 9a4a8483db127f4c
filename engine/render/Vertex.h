#pragma once

// One mesh vertex: uploaded byte for byte, so the layout (12 packed floats, stride 48)
// is what the vertex attribute pointers describe.
struct Vertex {
	float x = 0.0f, y = 0.0f, z = 0.0f;
	float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
	float nx = 0.0f, ny = 0.0f, nz = 0.0f;
	float u = 0.0f, v = 0.0f;

	Vertex() = default;
	// White, with zero normal and texture coordinates.
	Vertex(float x, float y, float z);
	Vertex(float x, float y, float z, float red, float green, float blue, float alpha);
	Vertex(float x, float y, float z, float red, float green, float blue, float alpha, float nx, float ny, float nz,
		   float u, float v);
};

static_assert(sizeof(Vertex) == 48, "Vertex must stay 12 packed floats");
