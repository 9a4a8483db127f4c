/*
 * The constructor ignores its arguments; every field keeps its in-class default.
 */
#include "core/RenderOptions.h"

RenderOptions::RenderOptions(Shader*, std::vector<Light*>*, Shader*) {}
