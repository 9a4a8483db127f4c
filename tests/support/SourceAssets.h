#pragma once

// Makes the source tree's assets folder reachable as "assets" from the working folder,
// for tests that load the engine's own files by their run-time paths.
void linkSourceAssets();
