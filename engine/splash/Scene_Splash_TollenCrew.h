#pragma once

#include "splash/Scene_Splash.h"

// The studio's splash: the picture fades as usual, swings into place and is drawn away downwards.
class Scene_Splash_TollenCrew : public Scene_Splash {
public:
	explicit Scene_Splash_TollenCrew(Game* game);

private:
	void slide(quen::Event* event);
};
