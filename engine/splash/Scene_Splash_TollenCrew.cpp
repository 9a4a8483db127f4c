#include "splash/Scene_Splash_TollenCrew.h"

#include "audio/OpenAL_SoundSimple.h"
#include "core/Easing.h"
#include "core/EventManager.h"
#include "core/Timeout.h"
#include "render/MeshEntity.h"
#include "render/MeshInterface.h"
#include "render/Texture.h"

#include <algorithm>

Scene_Splash_TollenCrew::Scene_Splash_TollenCrew(Game* game)
	: Scene_Splash(game, new Texture("assets/engine basics/splash-tollencrew.png", false, true, true),
				   new OpenAL_SoundSimple("assets/engine basics/Tollen Crew.ogg", false, true, "sfx"), 4.0f, 0.0f,
				   0.0f, 0.0f) {
	// Beyond the picture's edge its edge pixels show, not a repeat.
	image->mesh->wrapMode = GL_CLAMP;
	timeout->eventManager->addEventListener("progress", [this](quen::Event* event) { slide(event); });
}

void Scene_Splash_TollenCrew::slide(quen::Event* event) {
	const float p = progressOf(event);
	// Settles at 0 by three quarters of the time.
	float offset = easeOutElastic(std::max(p, 0.0f), -1.0f, 1.0f, 0.75f, 1.2f, -1.0f, 1.02f);
	if (p > 0.5f) {
		// Eases in to one full height away at the end.
		const float f = 2.0f * (p - 0.5f);
		offset -= (1.75f * f - 0.75f) * f * f;
	}
	setVerticalOffset(offset);
}
