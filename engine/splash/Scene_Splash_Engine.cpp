/*
 * Gives the engine splash its own motion: the constructor swaps the base fade listener on the
 * timeout's "progress" event for animate. animate turns each progress value into the picture's
 * alpha and vertical texture offset, both with a little random jitter.
 */
#include "splash/Scene_Splash_Engine.h"

#include "audio/OpenAL_SoundSimple.h"
#include "core/EventManager.h"
#include "core/Timeout.h"
#include "render/ShaderComponentAlpha.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

Scene_Splash_Engine::Scene_Splash_Engine(Game* game)
	: Scene_Splash(game, new Texture("assets/engine basics/splash-engine.png", false, true, true),
				   new OpenAL_SoundSimple("assets/engine basics/Vantor 2.ogg", false, true, "sfx"), 10.0f, 0.0f,
				   0.0f, 0.0f) {
	// This splash drives the alpha itself: the base fade goes.
	timeout->eventManager->listeners["progress"].pop_back();
	timeout->eventManager->addEventListener("progress", [this](quen::Event* event) { animate(event); });
}

void Scene_Splash_Engine::animate(quen::Event* event) {
	const float p = progressOf(event);
	float alpha = 0.0f;
	// Alpha rises as a fifth power, so p 0.2 gives 0.5^5, about 0.03, and p 0.4 gives 1. After
	// that it holds at 1 until p 0.925, then falls to 0.0625 at p 1, where c is 0.75.
	if (p < 0.4f) {
		alpha = std::pow(std::max(p, 0.0f) / 0.4f, 5.0f);
	} else {
		const float c = std::max(p - 0.925f, 0.0f) / 0.1f;
		alpha = (c - 2.0f) * c + 1.0f;
	}
	alpha -= static_cast<float>(std::rand() % 100) / 1000.0f;

	float offset = 0.0f;
	if (p <= 0.7f) {
		const float e = std::min(p, 0.6f) / 0.6f - 1.0f;
		offset = -(e * e * e + 1.0f) * 50.0f;
	} else {
		const float x = std::max(p - 0.8f, 0.0f) * 4.0f;
		offset = -25.0f * std::pow(x, 5.0f);
	}
	offset += static_cast<float>(std::rand() % 50) / 10000.0f;

	setVerticalOffset(offset);
	alphaComponent->setAlpha(alpha);
}
