#pragma once

#include <GL/glew.h>

#include <vector>

// The program, vertex array, texture bindings and texture sampling the engine itself set, so
// that while a scene draws, a call that would set what is already set is left out. Outside a
// drawing scope the record is not trusted and every call goes to GL. Inside one, the engine's own
// code binds a program, a vertex array or a texture, picks the active texture unit, sets sampling
// or deletes such an object through this class (or calls forget). Whatever else the engine calls
// while drawing is handed the drawing for its stretch and may call GL as it likes meanwhile:
// EngineCode decides which code that is.
class GlStateCache {
public:
	// Scopes nest. The outermost starts from what GL reports and trusts the record until it ends.
	// Meshes drawn inside leave their vertex array bound; ending the scope binds again the one
	// that was bound when it began (or that a handed-over node left bound), so the scope as a
	// whole leaves the binding as meshes that restore it after each draw would.
	static void beginScope();
	static void endScope();
	// Around code that is not the engine's own. It finds GL as it would without the record: the
	// caller's vertex array bound between meshes, the mesh's own while a mesh draws. Nothing is
	// trusted while it runs, so meshes it draws put back the array they found. Afterwards nothing
	// it may have set is taken on trust, and the array it left bound counts as the caller's.
	static void handOver();
	static void takeBack();
	static bool trusted() {
		return trustedNow;
	}
	// A number for the trusted stretch now running, new for each one; 0 when nothing is
	// trusted. Uniform values sent during one can be trusted to hold until it ends: nothing else
	// sets them meanwhile.
	static unsigned scope();

	// Around one mesh's draw. Binds the mesh's array and says what to put back after the draw:
	// outside a trusted stretch the array bound before, put back at once as a mesh does; inside
	// one the caller's, which is bound again only when the scope ends or before code that is not
	// the engine's own runs, so the next mesh need not bind it in between.
	struct MeshArray {
		GLuint callers;
		bool deferred;
	};
	static MeshArray bindMeshArray(GLuint vertexArray);
	static void unbindMeshArray(const MeshArray& previous);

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
	static void enter(bool handedOver);
	static void leave();

	// One entry per open scope or handed-over node, innermost last: true for a handed-over one.
	static std::vector<bool> levels;
	// Whether the innermost level is an open scope: asked at every call, so kept apart.
	static inline bool trustedNow = false;
	static unsigned serial;
	static GLuint program;
	static GLuint vertexArray;
	static GLuint unit;
	static GLuint textures[UNITS];
	// By texture name, what was set on it while trusted.
	static std::vector<Sampling> sampling;
	// The vertex array GL would have bound now if every mesh put back what its caller had: bound
	// again when a scope ends and before code that is not the engine's own runs. While a mesh
	// draws it is the mesh's own.
	static GLuint callersVertexArray;
};
