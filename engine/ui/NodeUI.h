#pragma once

#include "physics/NodeBulletBody.h"
#include "ui/UIUnit.h"

#include <functional>

namespace quen {
class EventManager;
}
class Mouse;
class Plane;
class OrthographicCamera;
class StandardFrameBuffer;
class FBOTexture;
class MeshEntity;
class Texture;
class ComponentShaderBase;
class ShaderComponentTint;
class ShaderComponentAlpha;
class TriMesh;

// An interface box in the scene graph: margins around a background around paddings around
// its contents, each length a UIUnit. Child elements all sit at the contents origin under a
// wrapper transform of their own; an automatic size is the largest child's full size.
// Its collider is rebuilt every step so the layer's mouse ray can find it, and a hit turns
// into mouse events at the element's next update.
class NodeUI : public NodeBulletBody {
public:
	// Shared by every element, made on first need and released by releaseSharedObjects.
	static ComponentShaderBase* bgShader;
	static ShaderComponentTint* bgShaderTint;
	static ShaderComponentAlpha* bgShaderAlpha;
	static TriMesh* colliderMesh;

	quen::EventManager* eventManager;
	bool mouseEnabled = false;
	UIUnit marginLeft;
	UIUnit marginRight;
	UIUnit marginBottom;
	UIUnit marginTop;
	UIUnit paddingLeft;
	UIUnit paddingRight;
	UIUnit paddingBottom;
	UIUnit paddingTop;
	Mouse* mouse;
	bool isHovered = false;
	bool isDown = false;
	Transform* contents;
	UIUnit width;
	UIUnit height;
	float bgTint[3] = {0.0f, 0.0f, 0.0f};
	float bgAlpha = 1.0f;
	NodeUI* uiParent = nullptr;
	Plane* background;
	OrthographicCamera* textureCam = nullptr;
	StandardFrameBuffer* frameBuffer = nullptr;
	FBOTexture* renderedTexture = nullptr;
	MeshEntity* texturedPlane = nullptr;
	// 1: pixel and ratio sizes given to the element include its margins and paddings.
	int boxSizing = 1;
	bool rayHit = false;
	Transform* margin;
	Transform* padding;
	float textureAlpha = 1.0f;
	bool textureDirty = false;
	bool layoutDirty = true;
	// 0 draws the tree directly, 1 through a texture of the whole box.
	int renderMode = 0;

	// Needs a current GL context (background quad, shader and collider mesh).
	explicit NodeUI(BulletWorld* world);
	~NodeUI() override;

	// Releases the shared shader and collider mesh; the next element makes them again.
	static void releaseSharedObjects();

	virtual void mouseDown();
	virtual void mouseUp();
	virtual void click();
	virtual void mouseIn();
	virtual void mouseOut();

	virtual void updateLayout();
	// A value below 0 makes the padding automatic, up to about 1 a ratio of the nearest
	// ancestor size that is not automatic, and above that a number of pixels.
	virtual void setPaddingLeft(float value);
	virtual void setPaddingRight(float value);
	virtual void setPaddingTop(float value);
	virtual void setPaddingBottom(float value);
	virtual void setPadding(float left, float right, float bottom, float top);
	virtual void setPadding(float horizontal, float vertical);
	virtual void setPadding(float all);
	virtual void setRationalWidth(float ratio, NodeUI* reference);
	virtual void setRationalHeight(float ratio, NodeUI* reference);
	virtual void setPixelWidth(float pixels);
	virtual void setPixelHeight(float pixels);
	virtual void setAutoresizeWidth();
	virtual void setAutoresizeHeight();
	virtual void setSquareWidth(float ratio);
	virtual void setSquareHeight(float ratio);
	virtual void recalculateWidth();
	virtual void recalculateHeight();
	virtual void setBackgroundColor(float r, float g, float b, float a);
	// Null when none was made yet or a node drawn closed the element.
	virtual Texture* renderToTexture(RenderOptions* renderOptions);
	virtual MeshEntity* getTexturedPlane();
	virtual float getWidth(bool includePadding, bool includeMargin);
	virtual float getContentsWidth();
	virtual float getHeight(bool includePadding, bool includeMargin);
	virtual float getContentsHeight();
	virtual Transform* addChild(NodeUI* child, bool invalidate);
	virtual int removeChild(NodeUI* child, bool invalidate);
	// Children first, depth first, then this element when includeSelf.
	virtual void invokeRecursively(std::function<void(NodeUI*)> function, bool includeSelf);
	virtual float measureWidth();
	virtual float measureHeight();
	virtual void repositionChildren();

	void recalculateChildWidths();
	void recalculateChildHeights();
	void invalidateLayout();

	void translatePhysical(glm::vec3 position, bool relative) override;
	void setVisible(bool visible) override;
	void load() override;
	void unload() override;
	void update(Step* step) override;
	void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;

	void renderDirect(MatrixStack* matrixStack, RenderOptions* renderOptions);
	void renderTextured(MatrixStack* matrixStack, RenderOptions* renderOptions);
	bool isTextureDirty();
	void updateCollider();

	// The child elements, in the order of `contents`.
	std::vector<NodeUI*> childElements();

private:
	enum class Axis { HORIZONTAL, VERTICAL };
	void setPaddingUnit(UIUnit& unit, float value, Axis axis);
	static void buildSharedShader();
	void deleteTextureObjects();
	void keepTexture(int pixelWidth, int pixelHeight);
	void raiseMouseEvents();
	static NodeUI* elementIn(NodeChild* entry);
};
