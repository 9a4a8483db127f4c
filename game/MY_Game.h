#pragma once

#include "core/Game.h"

// The shoot-out: starts on the first round's title picture, with no splash scenes, and
// plays the background music in a loop for the life of the process.
class MY_Game : public Game {
public:
	MY_Game();

	void addSplashes() override;
};
