/*
 * Moves the X pointer to absolute screen coordinates through a short-lived display connection,
 * syncing before it closes.
 */
#include "ScreenPointer.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

void ScreenPointer::moveTo(int x, int y) {
	Display* display = XOpenDisplay(nullptr);
	ASSERT_NE(display, nullptr);
	XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
	XSync(display, False);
	XCloseDisplay(display);
}
