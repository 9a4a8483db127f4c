/*
 * Loads a head-mounted display runtime library at run time and binds five of its entry points by
 * name, through the platform's dynamic loader. find and open both end in bind, which wraps the
 * open handle and keeps the object only if resolve finds every entry point; otherwise it deletes
 * the object, and the destructor closes the library. The forwarding methods call the bound
 * pointers unchecked and rely on that, since the constructor is private and only bind makes
 * objects.
 */
#include "core/HmdRuntime.h"

#include "core/Log.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace quen {

namespace {
void* openLibrary(const std::string& name) {
#ifdef _WIN32
	return reinterpret_cast<void*>(LoadLibraryA(name.c_str()));
#else
	// RTLD_NOW resolves the library's own references at load, so a library that cannot be
	// completed fails here rather than at a later call. RTLD_LOCAL keeps its symbols from serving
	// libraries loaded afterwards.
	return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

void* symbol(void* library, const char* name) {
#ifdef _WIN32
	return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
	return dlsym(library, name);
#endif
}

void closeLibrary(void* library) {
#ifdef _WIN32
	FreeLibrary(static_cast<HMODULE>(library));
#else
	dlclose(library);
#endif
}

template <typename Fn>
bool lookUp(void* library, const char* name, Fn& fn) {
	fn = reinterpret_cast<Fn>(symbol(library, name));
	return fn != nullptr;
}
}

#ifdef _WIN32
const char* const HmdRuntime::LIBRARY_NAMES[] = {"LibOVR.dll", nullptr};
#else
const char* const HmdRuntime::LIBRARY_NAMES[] = {"libOVR.so", "libOVR.so.1", nullptr};
#endif

HmdRuntime* HmdRuntime::find() {
	for (const char* const* name = LIBRARY_NAMES; *name != nullptr; ++name) {
		// The first name that opens decides: if that library lacks an entry point, later names are
		// not tried.
		if (void* handle = openLibrary(*name)) return bind(handle, *name);
	}
	Log::warn("VR runtime not found; running without VR");
	return nullptr;
}

HmdRuntime* HmdRuntime::open(const std::string& library) {
	void* handle = openLibrary(library);
	if (handle == nullptr) {
		Log::warn("VR runtime \"" + library + "\" could not be opened; running without VR");
		return nullptr;
	}
	return bind(handle, library);
}

HmdRuntime* HmdRuntime::bind(void* handle, const std::string& library) {
	HmdRuntime* runtime = new HmdRuntime(handle);
	if (!runtime->resolve(library)) {
		delete runtime;
		return nullptr;
	}
	return runtime;
}

HmdRuntime::HmdRuntime(void* libraryHandle) : library(libraryHandle) {}

HmdRuntime::~HmdRuntime() {
	closeLibrary(library);
}

bool HmdRuntime::resolve(const std::string& name) {
	const bool complete = lookUp(library, "ovr_Initialize", initializeFn) && lookUp(library, "ovr_Create", createFn) &&
						  lookUp(library, "ovr_GetHmdDesc", describeFn) && lookUp(library, "ovr_Destroy", destroyFn) &&
						  lookUp(library, "ovr_Shutdown", shutdownFn);
	if (!complete) Log::warn("VR runtime \"" + name + "\" lacks an entry point; running without VR");
	return complete;
}

void HmdRuntime::initialize() {
	initializeFn(nullptr);
}

void HmdRuntime::create(void** session) {
	// The adapter id the runtime fills in; the engine does not use it.
	static unsigned char adapterId[64];
	createFn(session, adapterId);
}

HmdDesc HmdRuntime::describe(void* session) {
	HmdDesc desc;
	desc.Type = describeFn(session).type;
	return desc;
}

void HmdRuntime::destroy(void* session) {
	destroyFn(session);
}

void HmdRuntime::shutdown() {
	shutdownFn();
}

}
