#include "render/EngineCode.h"

#include "core/Entity.h"
#include "render/ComponentShaderText.h"
#include "render/MeshEntity.h"
#include "render/QuadMesh.h"
#include "render/ShaderComponentAlpha.h"
#include "render/ShaderComponentDepthOffset.h"
#include "render/ShaderComponentMVP.h"
#include "render/ShaderComponentText.h"
#include "render/ShaderComponentTexture.h"
#include "render/ShaderComponentTint.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "render/TransformIndicator.h"
#include "render/TriMesh.h"

namespace {
// Classes whose drawing goes through the GL record or puts back what it changes. Anything else
// is drawn correctly too, only without the record's savings.
const std::type_info* const OWN[] = {
	&typeid(Transform),
	&typeid(QuadMesh),
	&typeid(Sprite),
	&typeid(ComponentShaderBase),
	&typeid(ShaderComponentMVP),
	&typeid(ShaderComponentTexture),
	&typeid(MeshEntity),
	&typeid(Entity),
	&typeid(TriMesh),
	&typeid(MeshInterface),
	&typeid(ShaderComponentAlpha),
	&typeid(ShaderComponentTint),
	&typeid(ComponentShaderText),
	&typeid(ShaderComponentText),
	&typeid(ShaderComponentDepthOffset),
	&typeid(Shader),
	&typeid(Texture),
};

bool listed(const std::type_info& type) {
	for (const std::type_info* own : OWN) {
		if (*own == type) return true;
	}
	return false;
}
}

// A type met for the first time, or one whose slot another took first: the slots after it.
bool EngineCode::ownsNewly(const std::type_info& type) {
	std::size_t slot = slotOf(type);
	for (std::size_t probe = 0; probe < SLOTS; ++probe, slot = (slot + 1) % SLOTS) {
		Answer& answer = answers[slot];
		if (answer.type == &type) return answer.own;
		if (answer.type == nullptr) {
			answer = {&type, listed(type)};
			return answer.own;
		}
	}
	return listed(type);
}

bool EngineCode::owns(Transform::IndicatorDrawer drawer) {
	return drawer == &TransformIndicator::draw;
}
