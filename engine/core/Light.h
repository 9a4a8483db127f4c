#pragma once

// A light a scene hands to its shaders. Nothing creates lights yet; the scene clears the
// changed flag after each frame it draws, so shaders upload a light only after it changed.
class Light {
public:
	bool changed = true;
};
