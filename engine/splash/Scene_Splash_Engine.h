#pragma once

#include "splash/Scene_Splash.h"

// The engine's splash: its logo scrolls in through fifty repeats, flickers, and scrolls off.
class Scene_Splash_Engine : public Scene_Splash {
public:
	explicit Scene_Splash_Engine(Game* game);

private:
	void animate(quen::Event* event);
};
