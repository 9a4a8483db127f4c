#include "game/MY_Game.h"

#include "content/AssetAudio.h"
#include "audio/OpenAL_Sound.h"
#include "content/Scenario.h"
#include "game/MY_Scene_Main.h"

namespace {
constexpr float MUSIC_GAIN = 0.5f;
}

MY_Game::MY_Game() : Game(new MY_Scene_Main(this, true), true, "menu") {
	OpenAL_Sound* music = Scenario::getAudio("bgm")->sound;
	// Applied to the source at once: own gain x master gain x the music category's gain.
	music->setGain(MUSIC_GAIN);
	music->play(true);
}

void MY_Game::addSplashes() {}
