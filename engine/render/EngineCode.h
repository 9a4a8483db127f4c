#pragma once

#include "core/NodeLoadable.h"
#include "core/NodeRenderable.h"
#include "core/Transform.h"
#include "render/GeometryComponent.h"
#include "render/GlStateCache.h"
#include "render/Shader.h"
#include "render/ShaderComponent.h"

#include <cstddef>
#include <cstdint>
#include <typeinfo>

// The one place that tells the engine's own code from a game's while a scene draws. The engine's
// own is the code of the drawing classes listed in EngineCode.cpp, for objects of exactly those
// classes (a subclass may override any of it), and the indicator drawer the engine installs: it
// keeps the GL record true. Every call the engine makes while drawing into code a game can
// override or install goes through here, and code that is not the engine's own is handed the
// drawing for its stretch (GlStateCache::handOver), so it may call GL as it likes.
class EngineCode {
public:
	static bool owns(const std::type_info& type) {
		const Answer& answer = answers[slotOf(type)];
		return answer.type == &type ? answer.own : ownsNewly(type);
	}
	template <class T>
	static bool owns(const T& object) {
		return owns(typeid(object));
	}
	static bool owns(Transform::IndicatorDrawer drawer);
	// The engine has no geometry component of its own.
	static bool owns(const GeometryComponent&) {
		return false;
	}

	static void render(NodeRenderable* node, MatrixStack* matrixStack, RenderOptions* renderOptions) {
		run(*node, [&] { node->render(matrixStack, renderOptions); });
	}
	// An entity's own transform, called through its own table: a call through its virtual base
	// goes by an adjusting thunk, which cost a sprite field about 5 % of its drawing thread.
	static void render(Transform* transform, MatrixStack* matrixStack, RenderOptions* renderOptions) {
		run(*transform, [&] { transform->render(matrixStack, renderOptions); });
	}
	static void drawIndicator(Transform::IndicatorDrawer drawer, Transform* transform, MatrixStack* matrixStack,
							  RenderOptions* renderOptions) {
		run(drawer, [&] { drawer(transform, matrixStack, renderOptions); });
	}
	static void clean(Shader* shader, MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) {
		run(*shader, [&] { shader->clean(matrixStack, renderOptions, node); });
	}
	static void clean(ShaderComponent* component, MatrixStack* matrixStack, RenderOptions* renderOptions,
					  NodeRenderable* node) {
		run(*component, [&] { component->clean(matrixStack, renderOptions, node); });
	}
	static void configureUniforms(ShaderComponent* component, MatrixStack* matrixStack, RenderOptions* renderOptions,
								  NodeRenderable* node) {
		run(*component, [&] { component->configureUniforms(matrixStack, renderOptions, node); });
	}
	static void clean(GeometryComponent* component, MatrixStack* matrixStack, RenderOptions* renderOptions,
					  NodeRenderable* node) {
		run(*component, [&] { component->clean(matrixStack, renderOptions, node); });
	}
	static void load(NodeLoadable* loadable) {
		run(*loadable, [&] { loadable->load(); });
	}

private:
	// Answers kept by the type_info's address, found in one step as a rule: a list of names would
	// be compared at every call.
	struct Answer {
		const std::type_info* type;
		bool own;
	};
	static constexpr std::size_t SLOTS = 128;
	static inline Answer answers[SLOTS] = {};
	static std::size_t slotOf(const std::type_info& type) {
		return (reinterpret_cast<std::uintptr_t>(&type) >> 3) % SLOTS;
	}
	static bool ownsNewly(const std::type_info& type);

	// Outside a trusted stretch there is nothing to hand over.
	template <class T, class Call>
	static void run(const T& callee, Call&& call) {
		if (!GlStateCache::trusted() || owns(callee)) {
			call();
			return;
		}
		HandedOver stretch;
		call();
	}

	struct HandedOver {
		HandedOver() { GlStateCache::handOver(); }
		~HandedOver() { GlStateCache::takeBack(); }
		HandedOver(const HandedOver&) = delete;
		HandedOver& operator=(const HandedOver&) = delete;
	};
};
