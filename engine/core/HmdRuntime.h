#pragma once

#include <string>

// The head-mounted display runtime, found at run time. The engine ships nothing of it:
// when its library is present, the five entry points the engine uses are looked up by name;
// when it is absent, or lacks one of them, there is no runtime and VR stays off.
namespace quen {

struct HmdSize {
	int w = 0;
	int h = 0;
};

// The two values of the display's description the engine relies on.
struct HmdDesc {
	int Type = 0;
	HmdSize Resolution;
};

class HmdRuntime {
public:
	// The file names the runtime's library is looked for under, in order.
	static const char* const LIBRARY_NAMES[];

	// Opens the first library of LIBRARY_NAMES that can be opened; null, with a warning, when
	// none can or an entry point is missing.
	static HmdRuntime* find();
	// Opens the given library; null, with a warning, when it cannot be opened or lacks an entry point.
	static HmdRuntime* open(const std::string& library);
	~HmdRuntime();
	HmdRuntime(const HmdRuntime&) = delete;
	HmdRuntime& operator=(const HmdRuntime&) = delete;

	void initialize();
	void create(void** session);
	HmdDesc describe(void* session);
	void destroy(void* session);
	void shutdown();

private:
	using InitializeFn = int (*)(const void* params);
	using CreateFn = int (*)(void** session, void* adapterId);
	// The runtime returns its description by value in a layout of its own; it is received into
	// a block larger than that record, and only its leading display type is read from it.
	struct RawDesc {
		int type;
		unsigned char rest[4092];
	};
	using DescribeFn = RawDesc (*)(void* session);
	using DestroyFn = void (*)(void* session);
	using ShutdownFn = void (*)();

	explicit HmdRuntime(void* library);
	static HmdRuntime* bind(void* handle, const std::string& library);
	bool resolve(const std::string& library);

	void* library;
	InitializeFn initializeFn = nullptr;
	CreateFn createFn = nullptr;
	DescribeFn describeFn = nullptr;
	DestroyFn destroyFn = nullptr;
	ShutdownFn shutdownFn = nullptr;
};

}
