#pragma once

#include <GL/glew.h>

#include <vector>

// The program, vertex array, texture bindings and texture sampling the engine itself set, so
// that while a scene draws, a call that would set what is already set is left out. Outside a
// drawing scope the record is not trusted and every call goes to GL. Inside one, whatever binds
// a program, a vertex array or a texture, picks the active texture unit, sets sampling, or
// deletes such an object must do it through this class (or call forget), or the record no
// longer tells the truth. Code that is not the engine's own is handed the drawing for its
// stretch (handOver, takeBack) and may call GL as it likes meanwhile; after a game's shader
// cleans, the record is forgotten.
class GlStateCache {
public:
	// Scopes nest. The outermost starts from what GL reports and trusts the record until it ends.
	// Meshes drawn inside leave their vertex array bound; ending the scope binds again the one
	// that was bound when it began (or that a handed-over node left bound), so the scope as a
	// whole leaves the binding as meshes that restore it after each draw would.
	static void beginScope();
	static void endScope();
	// Around a node that draws by itself. It finds GL as meshes leave it when they restore the
	// caller's vertex array after each draw, and nothing is trusted while it runs: meshes it
	// draws restore the array again. Afterwards nothing it may have set is taken on trust, and
	// the array it left bound is the one the scope binds again at its end.
	static void handOver();
	static void takeBack();
	static bool trusted();
	// A number for the trusted stretch now running, new for each one; 0 when nothing is
	// trusted. Uniform values sent during one can be trusted to hold until it ends: nothing else
	// sets them meanwhile.
	static unsigned scope();

	static void useProgram(GLuint program);
	static void bindVertexArray(GLuint vertexArray);
	// Units by index: 0 is GL_TEXTURE0.
	static void activeTexture(GLuint unit);
	// Binds to the 2D target of the active unit.
	static void bindTexture(GLuint texture);
	// Wrap (both axes) and filters of the texture bound to the active unit's 2D target.
	static void setSampling(GLint wrap, GLint magFilter, GLint minFilter);

	// An object is going (deleting a bound name unbinds it, and the name may come back), or its
	// sampling was set some other way.
	static void forgetProgram(GLuint program);
	static void forgetVertexArray(GLuint vertexArray);
	static void forgetTexture(GLuint texture);
	static void forgetSampling(GLuint texture);
	// Nothing is known any more, uniforms sent included (the scope gets a new number).
	static void forget();

private:
	static constexpr GLuint UNKNOWN = static_cast<GLuint>(-1);
	static constexpr GLuint UNITS = 8;
	struct Sampling {
		GLint wrap = -1, magFilter = -1, minFilter = -1;
	};

	static GLuint boundTexture();
	static void startTrusting();

	// One entry per open scope or handed-over node, innermost last: true for a handed-over one.
	static std::vector<bool> levels;
	static unsigned serial;
	static GLuint program;
	static GLuint vertexArray;
	static GLuint unit;
	static GLuint textures[UNITS];
	// By texture name, what was set on it while trusted.
	static std::vector<Sampling> sampling;
	// The vertex array meshes would leave bound, each putting back what its caller had: bound
	// again when a scope ends and before a node is handed the drawing.
	static GLuint callersVertexArray;
};
