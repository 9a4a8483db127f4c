#pragma once

// The X server's own pointer, moved as a real mouse would move it. X's headers stay out of the
// tests' files: their macros and types (None, Bool, Picture) clash with names there.
class ScreenPointer {
public:
	// Through a connection of its own: GLFW may not be started yet. Returns once the server has it.
	static void moveTo(int x, int y);
};
