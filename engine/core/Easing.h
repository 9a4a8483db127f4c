#pragma once

// Elastic ease-out from start (t = 0) to start + change (t = duration);
// -1 for period, amplitude or phase selects that parameter's default.
float easeOutElastic(float t, float start, float change, float duration, float period, float amplitude, float phase);
