#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Pixels compared with a PNG kept under tests/reference/, so a frame can be held exactly
// against the one an earlier version of the engine drew. With VANTOR_WRITE_REFERENCE=1 in the
// environment the picture is written there instead (and the check fails, so it is never silent).
// On a mismatch the drawn picture is left in the working folder as <name>.actual.png.
::testing::AssertionResult matchesReference(const std::string& name, int width, int height,
											 const std::vector<unsigned char>& rgba);

// The current read frame buffer's lower-left width x height pixels, rows from the top.
std::vector<unsigned char> readFramePixels(int width, int height);
