/*
 * Builds one round of the game on the scene base and drives it each step. The constructor fills
 * the tree in drawing order. While the menu is hidden, update matches the pip rows to each
 * player's ammunition, which is where bullets are spawned. It then drops bullets that hit or
 * leave, restarts on Space once an end picture shows, and picks the end. Render draws the tree
 * into a 64 by 64 frame buffer, puts that texture in the largest centred square of the window, and
 * draws the interface layer over it.
 */
#include "game/MY_Scene_Main.h"

#include "content/AssetTexture.h"
#include "content/Scenario.h"
#include "ui/UILayer.h"
#include "core/Game.h"
#include "core/Keyboard.h"
#include "core/Quen.h"
#include "core/RenderOptions.h"
#include "core/Step.h"
#include "core/Transform.h"
#include "game/Bullet.h"
#include "game/Player.h"
#include "game/Prop.h"
#include "render/ComponentShaderBase.h"
#include "render/MeshEntity.h"
#include "render/MeshFactory.h"
#include "render/OrthographicCamera.h"
#include "render/QuadMesh.h"
#include "render/RenderSurface.h"
#include "render/StandardFrameBuffer.h"
#include "render/Texture.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <string>

namespace {
// Side of the off-screen frame buffer and of the first viewport, in pixels.
constexpr unsigned FIELD = 64;
// Half-size of the full-field pictures, and the field's centre on both axes.
constexpr float HALF_FIELD = 32.0f;
// Bullets leave play this far past the field's edges.
constexpr float OUT_ABOVE = 70.0f;
constexpr float OUT_BELOW = -10.0f;
// Heights of the pip rows: player one's near the bottom edge, player two's near the top.
constexpr float PLAYER_ONE_PIPS_Y = 3.0f;
constexpr float PLAYER_TWO_PIPS_Y = 61.0f;

// True if at least one overlay is visible; an empty list gives false.
bool anyVisible(std::initializer_list<MeshEntity*> overlays) {
	return std::any_of(overlays.begin(), overlays.end(), [](MeshEntity* o) { return o->visible; });
}

// Takes a wrapped node out of the tree and destroys it with its wrapping transform.
void discard(Transform* tree, Transform* wrapper) {
	// Removed first so the tree holds no pointer to the freed wrapper.
	tree->removeChild(wrapper);
	delete wrapper;
}
}

MY_Scene_Main::MY_Scene_Main(Game* owner, bool showMenu)
	: MY_Scene_Base(owner),
	  screenSurfaceShader(new Shader("assets/RenderSurface_1", false, true)),
	  screenSurface(new RenderSurface(screenSurfaceShader)),
	  screenFBO(new StandardFrameBuffer(true)),
	  gameCam(new OrthographicCamera(0.0f, 64.0f, 0.0f, 64.0f, -10.0f, 10.0f)) {
	// Sharp square pixels when the 64 by 64 field is enlarged.
	screenSurface->minFilter = GL_NEAREST;
	screenSurface->magFilter = GL_NEAREST;
	// Clamped so samples at the texture's edges do not wrap to the opposite side.
	screenSurface->wrapMode = GL_CLAMP_TO_EDGE;

	activeCamera = gameCam;
	childTransform->addChild(gameCam, true);
	cameras.push_back(gameCam);

	// The count taken here on each of these three is given back by decrementAndDelete in the
	// destructor.
	screenSurface->incrementReferenceCount();
	screenSurfaceShader->incrementReferenceCount();
	screenFBO->incrementReferenceCount();

	// Tree order is drawing order.
	place(addPicture("background", HALF_FIELD), HALF_FIELD, HALF_FIELD);
	// Back props go in before the players and front props after them, so players cover the back
	// ones and are covered by the front ones.
	const struct {
		const char* texture;
		float x, y;
	} backProps[] = {{"cactus", 21.5f, 27.0f}, {"barrel", 51.5f, 27.0f}}, frontProps[] = {{"cactus", 11.5f, 38.0f}, {"barrel", 41.5f, 38.0f}};
	for (const auto& p : backProps) {
		props.push_back(new Prop(baseShader, p.texture));
		place(props.back(), p.x, p.y);
	}
	// Player one starts at (30, 6) in the bottom half, player two at (30, 58) in the top half.
	playerOne = new Player(0, baseShader);
	place(playerOne, 30.0f, 6.0f);
	playerTwo = new Player(1, baseShader);
	place(playerTwo, 30.0f, 58.0f);
	for (const auto& p : frontProps) {
		props.push_back(new Prop(baseShader, p.texture));
		place(props.back(), p.x, p.y);
	}
	playerOneAmmo = new Transform();
	// One pip per shot, 2 units apart: with three shots player one's row sits at x 4, 6, 8 and
	// player two's at 57, 59, 61.
	for (int i = 0; i < playerOne->ammo; ++i) addPip(playerOneAmmo, 4.0f + 2.0f * i, PLAYER_ONE_PIPS_Y);
	childTransform->addChild(playerOneAmmo, true);
	playerTwoAmmo = new Transform();
	for (int i = 0; i < playerTwo->ammo; ++i) addPip(playerTwoAmmo, 57.0f + 2.0f * i, PLAYER_TWO_PIPS_Y);
	childTransform->addChild(playerTwoAmmo, true);

	// Added last, so each picture covers the whole field when shown.
	drawOverlay = addPicture("drawText", HALF_FIELD);
	redOverlay = addPicture("redText", HALF_FIELD);
	blueOverlay = addPicture("blueText", HALF_FIELD);
	menuOverlay = addPicture("menu", HALF_FIELD);
	for (MeshEntity* overlay : {drawOverlay, redOverlay, blueOverlay, menuOverlay}) place(overlay, HALF_FIELD, HALF_FIELD);
	drawOverlay->setVisible(false);
	redOverlay->setVisible(false);
	blueOverlay->setVisible(false);
	menuOverlay->mesh->minFilter = GL_NEAREST;
	menuOverlay->mesh->magFilter = GL_NEAREST;
	// A restart passes false, so a new round starts without the title picture.
	menuOverlay->setVisible(showMenu);
}

MY_Scene_Main::~MY_Scene_Main() {
	screenSurface->decrementAndDelete();
	screenSurfaceShader->decrementAndDelete();
	screenFBO->decrementAndDelete();
	// Clearing drops only the pointers; no bullet or prop is deleted here.
	bullets.clear();
	bullets.shrink_to_fit();
	props.clear();
	props.shrink_to_fit();
}

// Gives a new plane mesh the scenario texture of that id and returns the entity unplaced.
MeshEntity* MY_Scene_Main::addPicture(const char* textureId, float halfSize) {
	MeshEntity* picture = new MeshEntity(makePlaneMesh(halfSize, halfSize), baseShader);
	picture->mesh->pushTexture(Scenario::getTexture(textureId)->texture);
	return picture;
}

void MY_Scene_Main::addPip(Transform* row, float x, float y) {
	// No texture: the square shows its white vertex colour.
	row->addChild(new MeshEntity(makePlaneMesh(0.5f, 0.5f), baseShader), true)->translate(x, y, 0.0f, true);
}

// Adds the node to the scene's root and moves the wrapping transform that addChild returns to (x,
// y).
void MY_Scene_Main::place(NodeChild* node, float x, float y) {
	childTransform->addChild(node, true)->translate(x, y, 0.0f, true);
}

void MY_Scene_Main::spawnBullet(Transform* origin, int direction) {
	Bullet* bullet = new Bullet(direction, baseShader);
	// The bullet starts from where the origin is now; later moves of the origin do not carry it.
	const glm::vec3& from = origin->translationVector;
	childTransform->addChild(bullet, true)->translate(from.x, from.y, from.z, false);
	// Listed so removeBullets tests it from the next rules pass on.
	bullets.push_back(bullet);
}

void MY_Scene_Main::syncAmmo() {
	const int firstOne = playerOne->ammo;
	const int firstTwo = playerTwo->ammo;
	// Worked number: player one back at 3 shots gives firstX 2 x 3 + 2 = 8, the slot its third pip
	// started in; player two at 3 gives 61.
	matchRow(playerOne, playerOneAmmo, 1, 2.0f * firstOne + 2.0f, PLAYER_ONE_PIPS_Y);
	matchRow(playerTwo, playerTwoAmmo, -1, 2.0f * firstTwo + 55.0f, PLAYER_TWO_PIPS_Y);
}

// Pips leave from the right end of the row, each one as a bullet, and come back in the same places.
void MY_Scene_Main::matchRow(Player* player, Transform* row, int direction, float firstX, float y) {
	// Pips were added left to right, so the last child is the rightmost; two shots in one step
	// remove two pips and spawn two bullets.
	while (player->ammo < static_cast<int>(row->children.size())) {
		discard(row, dynamic_cast<Transform*>(row->children.back()));
		spawnBullet(player->getFirstParent(), direction);
	}
	// Adds pips from firstX onward until the row's count equals the ammunition.
	for (float x = firstX; player->ammo > static_cast<int>(row->children.size()); x += 2.0f) addPip(row, x, y);
}

void MY_Scene_Main::update(Step* step) {
	// The time uniform is set only when the program id is not the all-ones value and the shader
	// has such a uniform (location not -1).
	if (screenSurfaceShader->programId != static_cast<GLuint>(-1)) {
		glUseProgram(screenSurfaceShader->programId);
		const GLint time = glGetUniformLocation(screenSurfaceShader->programId, "time");
		if (time != -1) glUniform1f(time, static_cast<float>(step->time));
	}
	// Player two's reload key is also L, so that key reloads the screen shader as well.
	if (keyboard->keyJustDown(GLFW_KEY_L)) {
		screenSurfaceShader->unload();
		screenSurfaceShader->loadFromFile(screenSurfaceShader->vertFile, screenSurfaceShader->fragFile);
		screenSurfaceShader->load();
	}
	// The rules stand still while the title picture shows.
	if (!menuOverlay->visible) {
		syncAmmo();
		removeBullets();
		restartOnSpace(step);
		endRound();
	}
	// Checked after the rules, so the release that hides the menu cannot also restart the round.
	if (keyboard->keysJustReleased.count(GLFW_KEY_SPACE) != 0) menuOverlay->setVisible(false);
	MY_Scene_Base::update(step);
}

// Hits are tested against the boxes the previous step's updates left.
void MY_Scene_Main::removeBullets() {
	// i moves on only when a bullet stays; after an erase the next bullet takes index i.
	for (size_t i = 0; i < bullets.size();) {
		Bullet* bullet = bullets[i];
		bool hit = false;
		// An upward bullet can hit only player two, a downward one only player one; props stop
		// bullets from either side.
		Player* target = bullet->direction > 0 ? playerTwo : playerOne;
		// A draw lets bullets through the fallen; until then a dead target still stops them.
		if (bullet->hitBox.intersects(target->hitBox) && !drawOverlay->visible) {
			target->die();
			hit = true;
		}
		for (Prop* prop : props) {
			if (prop->hitBox.intersects(bullet->hitBox)) hit = true;
		}
		if (!hit) {
			const float y = bullet->getWorldPos(0).y;
			// A bullet that hit nothing stays while its height is within -10 to 70.
			if (y <= OUT_ABOVE && y >= OUT_BELOW) {
				++i;
				continue;
			}
		}
		// The tree drops and deletes the bullet's wrapper before the list forgets the pointer.
		discard(childTransform, bullet->getFirstParent());
		bullets.erase(bullets.begin() + static_cast<std::ptrdiff_t>(i));
	}
}

// Each restart registers a new scene under the step time as its key and switches to it; nothing in
// this method runs after the switch.
void MY_Scene_Main::restartOnSpace(Step* step) {
	if (!anyVisible({blueOverlay, redOverlay, drawOverlay})) return;
	if (keyboard->keysJustReleased.count(GLFW_KEY_SPACE) == 0) return;
	const std::string key = std::to_string(step->time);
	game->scenes[key] = new MY_Scene_Main(game, false);
	game->switchScene(key, true);
}

void MY_Scene_Main::endRound() {
	// A draw is shown at once, but a single death waits until no bullet is in flight, since a
	// bullet still flying can kill the other player and make it a draw.
	if (playerOne->dead && playerTwo->dead) {
		showEnd(drawOverlay);
	} else if (playerTwo->dead && !playerOne->dead && bullets.empty()) {
		showEnd(blueOverlay);
	} else if (playerOne->dead && !playerTwo->dead && bullets.empty()) {
		showEnd(redOverlay);
	}
}

// Shows exactly the given picture of the three and hides the other two.
void MY_Scene_Main::showEnd(MeshEntity* overlay) {
	for (MeshEntity* o : {drawOverlay, redOverlay, blueOverlay}) o->setVisible(o == overlay);
}

// The first clear fills the window's frame buffer; the second, after binding, fills the off-screen
// one.
void MY_Scene_Main::render(MatrixStack* matrixStack, RenderOptions* renderOptions) {
	clear(renderOptions);
	renderOptions->viewPortX = 0;
	renderOptions->viewPortY = 0;
	renderOptions->viewPortWidth = FIELD;
	renderOptions->viewPortHeight = FIELD;
	glViewport(0, 0, FIELD, FIELD);
	// Tree order, not depth, decides what covers what.
	renderOptions->depthEnabled = false;

	screenFBO->resize(FIELD, FIELD);
	screenFBO->bindFrameBuffer();
	// Hidden for the field pass and shown again for its own pass at the end.
	uiLayer->setVisible(false);
	clear(renderOptions);
	const quen::Liveness::Watch watch(liveness);
	Scene::render(matrixStack, renderOptions);
	FrameBufferInterface::popFBO();
	// The field's tree ended the round: the window frame buffer is back, nothing else is drawn.
	if (!watch.alive()) return;

	clear(renderOptions);
	int width = 0;
	int height = 0;
	glfwGetWindowSize(quen::window, &width, &height);
	const unsigned w = static_cast<unsigned>(width);
	const unsigned h = static_cast<unsigned>(height);
	const unsigned side = std::min(w, h);
	// Worked number: an 800 by 600 window gives side 600 and offset (800 - 600) x 0.5 = 100, so
	// the viewport is 600 by 600 at x 100, y 0; the unsigned difference cannot go below zero.
	const int offset = static_cast<int>((std::max(w, h) - side) * 0.5);
	renderOptions->viewPortX = w > h ? offset : 0;
	renderOptions->viewPortY = w > h ? 0 : offset;
	renderOptions->viewPortWidth = static_cast<std::int32_t>(side);
	renderOptions->viewPortHeight = static_cast<std::int32_t>(side);
	glViewport(renderOptions->viewPortX, renderOptions->viewPortY, side, side);
	// Draws the off-screen frame buffer's first channel into that square through the screen
	// shader.
	screenSurface->render(screenFBO->channels.at(0).id);

	uiLayer->setVisible(true);
	uiLayer->render(matrixStack, renderOptions);
}

void MY_Scene_Main::load() {
	const quen::Liveness::Watch watch(liveness);
	MY_Scene_Base::load();
	// If the base's load ended the scene, the surface and frame buffer are left unloaded.
	if (!watch.alive()) return;
	screenSurface->load();
	screenFBO->load();
}

// Unloads in the reverse order of load: the scene's own objects first, then the base.
void MY_Scene_Main::unload() {
	screenFBO->unload();
	screenSurface->unload();
	MY_Scene_Base::unload();
}
