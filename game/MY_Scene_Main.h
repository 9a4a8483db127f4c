#pragma once

#include "game/MY_Scene_Base.h"

#include <vector>

class Bullet;
class MeshEntity;
class OrthographicCamera;
class Player;
class Prop;
class RenderSurface;
class Shader;
class StandardFrameBuffer;
class Transform;

// One round of the shoot-out: the 64 by 64 field with its props, players and ammunition pips,
// the title and end pictures, and the rules (bullets, hits, the end, the restart). The field is
// drawn off screen at 64 by 64 and shown in the largest centred square of the window.
class MY_Scene_Main : public MY_Scene_Base {
public:
	MeshEntity* drawOverlay;
	MeshEntity* redOverlay;
	MeshEntity* blueOverlay;
	MeshEntity* menuOverlay;
	Shader* screenSurfaceShader;
	RenderSurface* screenSurface;
	StandardFrameBuffer* screenFBO;
	OrthographicCamera* gameCam;
	Player* playerOne;
	Player* playerTwo;
	Transform* playerOneAmmo;
	Transform* playerTwoAmmo;
	// Neither list owns its entries: the tree does.
	std::vector<Bullet*> bullets;
	std::vector<Prop*> props;

	MY_Scene_Main(Game* game, bool showMenu);
	~MY_Scene_Main() override;

	// Fires from the origin's translation; +1 flies up, -1 down.
	virtual void spawnBullet(Transform* origin, int direction);
	// Matches each pip row to its player's ammunition, firing a bullet for every pip taken away.
	virtual void syncAmmo();

	void update(Step* step) override;
	void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;
	void load() override;
	void unload() override;

private:
	MeshEntity* addPicture(const char* textureId, float halfSize);
	void addPip(Transform* row, float x, float y);
	void place(NodeChild* node, float x, float y);
	void matchRow(Player* player, Transform* row, int direction, float firstX, float y);
	void removeBullets();
	void restartOnSpace(Step* step);
	void endRound();
	void showEnd(MeshEntity* overlay);
};
