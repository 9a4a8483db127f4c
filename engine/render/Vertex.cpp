/*
 * Constructors that set the leading fields of a vertex; the fields left out keep the defaults
 * given in the header.
 */
#include "render/Vertex.h"

Vertex::Vertex(float px, float py, float pz) : x(px), y(py), z(pz) {}

Vertex::Vertex(float px, float py, float pz, float r, float g, float b, float a)
	: x(px), y(py), z(pz), red(r), green(g), blue(b), alpha(a) {}

Vertex::Vertex(float px, float py, float pz, float r, float g, float b, float a, float normalX, float normalY,
			   float normalZ, float texU, float texV)
	: x(px), y(py), z(pz), red(r), green(g), blue(b), alpha(a), nx(normalX), ny(normalY), nz(normalZ), u(texU),
	  v(texV) {}
