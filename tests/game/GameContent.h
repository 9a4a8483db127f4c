#pragma once

#include "EngineStart.h"
#include "core/Keyboard.h"
#include "core/Step.h"
#include "game/MY_ResourceManager.h"

#include <filesystem>

// The engine started once per process in a scratch folder that sees the repository's assets,
// with the game's scenario loaded as the main scenario.
inline void startGameContent() {
	static MY_ResourceManager* resources = nullptr;
	if (resources != nullptr) return;
	EngineStart::ensure();
	const std::filesystem::path link = EngineStart::folder() / "assets";
	if (!std::filesystem::exists(link)) {
		std::filesystem::create_directory_symlink(std::filesystem::path(VANTOR_SOURCE_DIR) / "assets", link);
	}
	resources = new MY_ResourceManager();
}

// One frame at 60 steps a second, as the loop would time it.
inline Step frameStep(double time = 1.0) {
	Step step;
	step.targetFrameDuration = 1.0 / 60.0;
	step.deltaTime = 1.0 / 60.0;
	step.time = time;
	return step;
}

// Key presses as the window callback delivers them; `endStep` clears the one-step sets as the
// loop does after each drawn step.
inline void press(int key) {
	Keyboard::getInstance()->keyDownListener(key);
}
inline void release(int key) {
	Keyboard::getInstance()->keyUpListener(key);
}
inline void endStep() {
	Keyboard::getInstance()->update(nullptr);
}
