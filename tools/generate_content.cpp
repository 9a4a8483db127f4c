// Draws, synthesises and models the engine's own default content: the substitute texture and
// its sampler definition, the substitute sound and mesh, and the two splash pictures and jingles.
// Run once from the repository root (or pass the output folder); the output is committed.

#include "OggVorbisFile.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float PI = 3.14159265358979f;

struct Vec2 {
	float x, y;
};

struct Colour {
	float r, g, b;
};

// Linear interpolation, not clamped: t = 0 gives a and t = 1 gives b.
Colour mix(Colour a, Colour b, float t) {
	return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float clamp01(float v) {
	return std::clamp(v, 0.0f, 1.0f);
}

// Hermite smoothstep. With e0 250 and e1 390, x = 320 gives t = 0.5 and a result of 0.5; values
// outside the edges clamp to 0 or 1.
float smoothstep(float e0, float e1, float x) {
	const float t = clamp01((x - e0) / (e1 - e0));
	return t * t * (3.0f - 2.0f * t);
}

// ---------------------------------------------------------------- pictures

// Straight (not premultiplied) RGBA in 0..1; pixels left transparent stay black, so the picture
// looks the same whether or not it is drawn with blending.
class Canvas {
public:
	// All zeros: every pixel starts transparent black.
	Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0.0f) {}

	int width() const { return w; }
	int height() const { return h; }

	// Paints `colour` over the pixel with coverage `a`.
	void blend(int x, int y, Colour c, float a) {
		// Pixels outside the canvas and zero coverage are ignored, so strokes may spill past the
		// edges.
		if (x < 0 || y < 0 || x >= w || y >= h || a <= 0.0f) return;
		float* p = &px[(static_cast<size_t>(y) * w + x) * 4];
		// Straight-alpha "over". Painting red at a = 0.5 on a transparent pixel gives outA 0.5 and
		// base 0, so the colour is red·0.5/0.5, which is pure red at half alpha. outA is never 0
		// here because a > 0.
		const float outA = a + p[3] * (1.0f - a);
		const float base = p[3] * (1.0f - a);
		p[0] = (c.r * a + p[0] * base) / outA;
		p[1] = (c.g * a + p[1] * base) / outA;
		p[2] = (c.b * a + p[2] * base) / outA;
		p[3] = outA;
	}

	// Coverage 1 replaces every pixel completely.
	void fill(const std::function<Colour(int, int)>& shade) {
		for (int y = 0; y < h; ++y) {
			for (int x = 0; x < w; ++x) blend(x, y, shade(x, y), 1.0f);
		}
	}

	std::vector<unsigned char> bytes(int channels) const {
		std::vector<unsigned char> out(static_cast<size_t>(w) * h * channels);
		for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
			for (int c = 0; c < channels; ++c) {
				// With 4 channels colour is written straight. With 3 channels it is multiplied by
				// alpha, so a half-covered pixel comes out at half brightness and an untouched one
				// stays black.
				const float v = c < 3 ? px[i * 4 + c] * (channels == 4 ? 1.0f : px[i * 4 + 3]) : px[i * 4 + 3];
				// Clamped, then rounded to the nearest of 0..255.
				out[i * channels + c] = static_cast<unsigned char>(std::lround(clamp01(v) * 255.0f));
			}
		}
		return out;
	}

private:
	int w, h;
	std::vector<float> px;
};

using Polyline = std::vector<Vec2>;

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
	const float dx = b.x - a.x, dy = b.y - a.y;
	const float len2 = dx * dx + dy * dy;
	// Projects p onto the segment, with t clamped so the ends act as points; a zero-length segment
	// gives the distance to a. For a (0,0), b (10,0) and p (15,3): t = 1.5 clamps to 1, e = (5,3),
	// distance √34 ≈ 5.83.
	const float t = len2 > 0.0f ? clamp01(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2) : 0.0f;
	const float ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
	return std::sqrt(ex * ex + ey * ey);
}

float strokeDistance(Vec2 p, const std::vector<Polyline>& strokes) {
	float best = 1e9f;
	for (const Polyline& line : strokes) {
		for (size_t i = 0; i + 1 < line.size(); ++i) best = std::min(best, segmentDistance(p, line[i], line[i + 1]));
		// A one-point line counts as a dot; this is how the substitute face's eyes are drawn.
		if (line.size() == 1) best = std::min(best, segmentDistance(p, line[0], line[0]));
	}
	// Stays at 1e9 when there are no segments, which gives zero coverage.
	return best;
}

struct Bounds {
	float x0, y0, x1, y1;
};

Bounds boundsOf(const std::vector<Polyline>& strokes, float margin) {
	Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
	for (const Polyline& line : strokes) {
		for (Vec2 p : line) {
			b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
		}
	}
	return {b.x0 - margin, b.y0 - margin, b.x1 + margin, b.y1 + margin};
}

// Draws round-capped strokes `halfWidth` pixels thick, anti-aliased, with an optional soft glow
// reaching `glow` pixels; `shade` colours the stroke by its position.
void drawStrokes(Canvas& canvas, const std::vector<Polyline>& strokes, float halfWidth,
		const std::function<Colour(float, float)>& shade, float glow = 0.0f, Colour glowColour = {0, 0, 0}) {
	// Padded by halfWidth + glow + 2 so the whole glow tail and the anti-aliased fringe fall
	// inside. The loops are also clipped to the canvas.
	const Bounds b = boundsOf(strokes, halfWidth + glow + 2.0f);
	for (int y = std::max(0, static_cast<int>(b.y0)); y < std::min(canvas.height(), static_cast<int>(b.y1) + 1); ++y) {
		for (int x = std::max(0, static_cast<int>(b.x0)); x < std::min(canvas.width(), static_cast<int>(b.x1) + 1); ++x) {
			// Distances are measured from pixel centres.
			const Vec2 p{x + 0.5f, y + 0.5f};
			const float d = strokeDistance(p, strokes);
			// The glow is drawn under the stroke. Its alpha is 0.45 at the stroke's edge and falls
			// to 0.45·e⁻³ ≈ 0.022 at `glow` pixels beyond it.
			if (glow > 0.0f) canvas.blend(x, y, glowColour, 0.45f * std::exp(-3.0f * std::max(0.0f, d - halfWidth) / glow));
			// A one-pixel ramp: with halfWidth 9, d ≤ 8.5 gives full coverage, d = 9 gives 0.5 and
			// d ≥ 9.5 gives none.
			canvas.blend(x, y, shade(p.x, p.y), clamp01(halfWidth + 0.5f - d));
		}
	}
}

// Makes steps + 1 points, including both ends, so a 360-degree span closes on itself. Separate rx
// and ry allow ellipses.
Polyline arc(Vec2 centre, float rx, float ry, float fromDeg, float toDeg, int steps = 40) {
	Polyline line;
	for (int i = 0; i <= steps; ++i) {
		const float a = (fromDeg + (toDeg - fromDeg) * i / steps) * PI / 180.0f;
		line.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
	}
	return line;
}

// Letters as strokes in a box one unit high (y up), with their advance width.
struct Glyph {
	std::vector<Polyline> strokes;
	float advance;
};

// Any character not listed, such as a space, has no strokes and a 0.4 advance, which makes the gap
// between words.
Glyph glyph(char c) {
	switch (c) {
	case 'A': return {{{{0, 0}, {0.36f, 1}, {0.72f, 0}}, {{0.13f, 0.36f}, {0.59f, 0.36f}}}, 0.72f};
	// The arc from 45 to 315 degrees leaves the right side open.
	case 'C': return {{arc({0.42f, 0.5f}, 0.42f, 0.5f, 45, 315)}, 0.78f};
	case 'E': return {{{{0.56f, 1}, {0, 1}, {0, 0}, {0.56f, 0}}, {{0, 0.5f}, {0.46f, 0.5f}}}, 0.56f};
	case 'G': {
		// The bowl runs round to 360 degrees, then a bar goes in toward the centre.
		Polyline bowl = arc({0.42f, 0.5f}, 0.42f, 0.5f, 45, 360);
		bowl.push_back({0.84f, 0.42f});
		bowl.push_back({0.5f, 0.42f});
		return {{bowl}, 0.84f};
	}
	case 'I': return {{{{0, 0}, {0, 1}}}, 0.0f};
	case 'L': return {{{{0, 1}, {0, 0}, {0.52f, 0}}}, 0.52f};
	case 'N': return {{{{0, 0}, {0, 1}, {0.66f, 0}, {0.66f, 1}}}, 0.66f};
	case 'O': return {{arc({0.44f, 0.5f}, 0.44f, 0.5f, 0, 360, 64)}, 0.88f};
	case 'R': {
		Polyline bowl{{0, 0}, {0, 1}, {0.36f, 1}};
		// The arc from 90 to -90 degrees around (0.36, 0.75) traces the right half of the bowl,
		// from y 1 down to 0.5.
		for (Vec2 p : arc({0.36f, 0.75f}, 0.25f, 0.25f, 90, -90)) bowl.push_back(p);
		bowl.push_back({0, 0.5f});
		return {{bowl, {{0.3f, 0.5f}, {0.62f, 0}}}, 0.62f};
	}
	case 'T': return {{{{0, 1}, {0.7f, 1}}, {{0.35f, 1}, {0.35f, 0}}}, 0.7f};
	case 'V': return {{{{0, 1}, {0.36f, 0}, {0.72f, 1}}}, 0.72f};
	case 'W': return {{{{0, 1}, {0.24f, 0}, {0.48f, 0.72f}, {0.72f, 0}, {0.96f, 1}}}, 0.96f};
	default: return {{}, 0.4f};
	}
}

// Lays out `text` centred on (cx, baseline) at `height` pixels per cap height, in image
// coordinates (y down); `spacing` is the gap between letters in cap heights.
std::vector<Polyline> layoutText(const std::string& text, float cx, float baseline, float height, float spacing) {
	float width = 0.0f;
	// The total is the sum of advance + spacing for each letter, minus the trailing spacing. For
	// two letters with advances 0.72 and 0.56 and spacing 0.2, the width is 1.48; at a height of
	// 100 that is 148 px, and the pen starts at cx − 74.
	for (char c : text) width += glyph(c).advance + spacing;
	width -= spacing;
	std::vector<Polyline> out;
	float pen = cx - width * height * 0.5f;
	for (char c : text) {
		const Glyph g = glyph(c);
		for (const Polyline& line : g.strokes) {
			Polyline placed;
			// Glyph y points up and image y points down, so y is subtracted from the baseline.
			for (Vec2 p : line) placed.push_back({pen + p.x * height, baseline - p.y * height});
			out.push_back(placed);
		}
		pen += (g.advance + spacing) * height;
	}
	return out;
}

bool writePng(const std::string& path, const Canvas& canvas) {
	const std::vector<unsigned char> rgba = canvas.bytes(4);
	return stbi_write_png(path.c_str(), canvas.width(), canvas.height(), 4, rgba.data(), canvas.width() * 4) != 0;
}

bool writeJpg(const std::string& path, const Canvas& canvas) {
	const std::vector<unsigned char> rgb = canvas.bytes(3);
	// Three channels because JPEG has no alpha; 92 is the JPEG quality.
	return stbi_write_jpg(path.c_str(), canvas.width(), canvas.height(), 3, rgb.data(), 92) != 0;
}

// The substitute texture: a friendly face on a two-tone checker, so a missing picture is obvious
// but not ugly. 256 x 256, the sampler definition's default rectangle.
Canvas drawSubstituteTexture() {
	Canvas c(256, 256);
	c.fill([](int x, int y) {
		// 32-pixel squares, dark where the sum of the cell indices is even.
		const bool dark = ((x / 32) + (y / 32)) % 2 == 0;
		// (x + y) / 510 runs from 0 at the top-left to about 1 at the bottom-right, since the
		// largest sum is 255 + 255.
		const Colour a = mix({0.20f, 0.55f, 0.62f}, {0.45f, 0.28f, 0.60f}, (x + y) / 510.0f);
		return dark ? mix(a, {0, 0, 0}, 0.18f) : a;
	});
	const Vec2 centre{128, 128};
	for (int y = 0; y < 256; ++y) {
		for (int x = 0; x < 256; ++x) {
			const float d = std::hypot(x + 0.5f - centre.x, y + 0.5f - centre.y);
			// A soft shadow at 0.35 alpha out to radius 80, fading to nothing by radius 92.
			c.blend(x, y, {0.10f, 0.08f, 0.12f}, 0.35f * clamp01(1.0f - std::max(0.0f, d - 80.0f) / 12.0f));
			const Colour face = mix({1.0f, 0.88f, 0.35f}, {0.95f, 0.62f, 0.18f}, clamp01(d / 80.0f));
			// Coverage is 1 up to d 75.5 and 0 from d 76.5, which gives an anti-aliased disc edge.
			c.blend(x, y, face, clamp01(76.5f - d));
		}
	}
	const auto ink = [](float, float) { return Colour{0.18f, 0.12f, 0.10f}; };
	// Two one-point strokes become round dots of radius 9.
	drawStrokes(c, {{{100, 104}}, {{156, 104}}}, 9.0f, ink);
	// With y pointing down, the arc from 20 to 160 degrees runs below (128, 134), which makes a
	// smile.
	drawStrokes(c, {arc({128, 134}, 40, 30, 20, 160)}, 5.0f, ink);
	// A thin outline on the disc's edge at radius 76.
	drawStrokes(c, {arc(centre, 76, 76, 0, 360, 96)}, 2.5f, ink);
	return c;
}

// The engine's splash: an emblem and "VANTOR" in cool glowing strokes over transparency.
Canvas drawEngineSplash() {
	Canvas c(1024, 512);
	const Colour glowBlue{0.10f, 0.45f, 1.0f};
	// The gradient changes over y 250..390, the band the text fills: baseline 384 at a height of
	// 120 reaches up to 264.
	const auto steel = [](float, float y) { return mix({0.80f, 0.98f, 1.0f}, {0.20f, 0.55f, 1.0f}, smoothstep(250, 390, y)); };
	// Only 6 steps over 360 degrees turn the arc into a hexagon, starting at its bottom point
	// since y points down.
	std::vector<Polyline> emblem = {arc({512, 150}, 78, 78, 90, 450, 6)};
	emblem.push_back({{472, 112}, {512, 196}, {552, 112}});
	drawStrokes(c, emblem, 6.0f, [](float, float) { return Colour{1.0f, 0.66f, 0.22f}; }, 22.0f, {1.0f, 0.45f, 0.10f});
	drawStrokes(c, layoutText("VANTOR", 512, 384, 120, 0.24f), 9.0f, steel, 26.0f, glowBlue);
	drawStrokes(c, {{{300, 424}, {724, 424}}}, 1.5f, [](float, float) { return Colour{0.4f, 0.7f, 1.0f}; });
	drawStrokes(c, layoutText("ENGINE", 512, 466, 26, 0.5f), 2.5f, [](float, float) { return Colour{0.75f, 0.88f, 1.0f}; });
	return c;
}

// The studio's splash: three linked rings for the crew over "TOLLEN CREW" in warm strokes.
Canvas drawStudioSplash() {
	Canvas c(1024, 512);
	const auto amber = [](float, float y) { return mix({1.0f, 0.93f, 0.62f}, {0.98f, 0.50f, 0.12f}, smoothstep(270, 380, y)); };
	const std::array<Colour, 3> rings = {{{0.95f, 0.35f, 0.30f}, {0.98f, 0.80f, 0.25f}, {0.35f, 0.75f, 0.55f}}};
	for (int i = 0; i < 3; ++i) {
		// Centres are 60 px apart and the rings have radius 52, so neighbours overlap; the middle
		// one sits higher, at y 120.
		const Vec2 centre{452.0f + 60.0f * i, i == 1 ? 120.0f : 165.0f};
		const Colour ring = rings[i];
		drawStrokes(c, {arc(centre, 52, 52, 0, 360, 72)}, 7.0f, [ring](float, float) { return ring; }, 14.0f, ring);
	}
	drawStrokes(c, layoutText("TOLLEN CREW", 512, 372, 84, 0.22f), 7.0f, amber, 18.0f, {0.9f, 0.35f, 0.05f});
	return c;
}

// ---------------------------------------------------------------- sounds

constexpr int RATE = 44100;

struct Stereo {
	std::vector<float> left, right;

	// `right` is sized from `left`, which works because `left` is declared first and so is
	// initialised first. The sample count is truncated.
	explicit Stereo(float seconds) : left(static_cast<size_t>(seconds * RATE)), right(left.size()) {}

	// Equal-power pan: 0 goes fully left, 1 fully right, and 0.5 gives √0.5 ≈ 0.707 to each side.
	// Samples past the end are dropped, so notes may run over.
	void add(size_t i, float v, float pan) {
		if (i >= left.size()) return;
		left[i] += v * std::sqrt(1.0f - pan);
		right[i] += v * std::sqrt(pan);
	}
};

float noteHz(int midi) {
	// MIDI 69 is 440 Hz and each step of 12 is an octave. For example, 60 gives 440·2^(−9/12) ≈
	// 261.6 Hz.
	return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

// A struck bell: a few slightly inharmonic partials that fade at their own rates.
void bell(Stereo& out, float start, int midi, float gain, float decay, float pan) {
	static const float ratio[] = {1.0f, 2.0f, 3.01f, 4.2f, 5.43f};
	static const float level[] = {1.0f, 0.45f, 0.22f, 0.12f, 0.06f};
	const float f = noteHz(midi);
	const size_t from = static_cast<size_t>(start * RATE);
	// Six decay times long, by which point the fundamental is down to e⁻⁶ ≈ 0.0025.
	const size_t length = static_cast<size_t>(decay * 6.0f * RATE);
	for (size_t n = 0; n < length; ++n) {
		const float t = static_cast<float>(n) / RATE;
		float v = 0.0f;
		// Partial k fades (1 + k) times faster than the fundamental, so the upper partials die
		// away first.
		for (int k = 0; k < 5; ++k) v += level[k] * std::sin(2.0f * PI * f * ratio[k] * t) * std::exp(-t * (1.0f + k) / decay);
		// t·400 ramps the onset over 2.5 ms, which keeps the note from starting with a click.
		out.add(from + n, gain * v * std::min(1.0f, t * 400.0f), pan);
	}
}

// A soft sustained chord tone: detuned harmonics under a slow swell and a long release.
void pad(Stereo& out, float start, float length, int midi, float gain, float pan) {
	const float f = noteHz(midi);
	const size_t from = static_cast<size_t>(start * RATE);
	const size_t total = static_cast<size_t>(length * RATE);
	for (size_t n = 0; n < total; ++n) {
		const float t = static_cast<float>(n) / RATE;
		// Swells in over 0.8 s, then releases from 45% of the length down to zero at the end.
		const float env = smoothstep(0.0f, 0.8f, t) * (1.0f - smoothstep(length * 0.45f, length, t));
		float v = 0.0f;
		for (int k = 1; k <= 4; ++k) {
			// Each harmonic is played twice, 0.15% sharp and 0.15% flat, so the two beat against
			// each other; amplitude falls as 1/k².
			v += std::sin(2.0f * PI * f * k * 1.0015f * t) / (k * k);
			v += std::sin(2.0f * PI * f * k * 0.9985f * t) / (k * k);
		}
		out.add(from + n, gain * env * v * 0.5f, pan);
	}
}

// A low, round hit under the final chord.
void boom(Stereo& out, float start, int midi, float gain) {
	const float f = noteHz(midi);
	const size_t from = static_cast<size_t>(start * RATE);
	float phase = 0.0f;
	for (size_t n = 0; n < static_cast<size_t>(3.0f * RATE); ++n) {
		const float t = static_cast<float>(n) / RATE;
		// The frequency starts at 2.5 times f and glides down as e^(−25t). Accumulating phase
		// keeps the glide free of jumps.
		phase += 2.0f * PI * f * (1.0f + 1.5f * std::exp(-t * 25.0f)) / RATE;
		out.add(from + n, gain * std::sin(phase) * std::exp(-t * 1.6f) * std::min(1.0f, t * 200.0f), 0.5f);
	}
}

// A small room: parallel feedback combs into two all-passes, different per side for width.
std::vector<float> reverb(const std::vector<float>& dry, int offset, float wet) {
	// `offset` lengthens every delay, so the two channels' reverbs differ; the right channel uses
	// 23.
	const int combs[] = {1557 + offset, 1617 + offset, 1491 + offset, 1422 + offset};
	const int passes[] = {225 + offset / 2, 556 + offset / 2};
	std::vector<float> out(dry.size(), 0.0f);
	for (int delay : combs) {
		std::vector<float> line(delay, 0.0f);
		float damp = 0.0f;
		for (size_t i = 0; i < dry.size(); ++i) {
			// Each delay line is a circular buffer indexed by i % delay, so `y` is what was
			// written `delay` samples earlier.
			const float y = line[i % delay];
			// A one-pole low-pass in the feedback path darkens each repeat, and 0.82 sets how long
			// the echoes last.
			damp = y * 0.7f + damp * 0.3f;
			line[i % delay] = dry[i] + damp * 0.82f;
			// The four combs are summed at a quarter each.
			out[i] += y * 0.25f;
		}
	}
	for (int delay : passes) {
		std::vector<float> line(delay, 0.0f);
		for (size_t i = 0; i < out.size(); ++i) {
			const float b = line[i % delay];
			// A Schroeder all-pass with gain 0.5, applied in place on the comb sum.
			const float y = -out[i] + b;
			line[i % delay] = out[i] + b * 0.5f;
			out[i] = y;
		}
	}
	// The result is the dry signal plus `wet` times the reverb.
	for (size_t i = 0; i < out.size(); ++i) out[i] = dry[i] + wet * out[i];
	return out;
}

// Fades the last `fade` seconds to silence and scales the peak to `peak`.
void finish(std::vector<float>& left, std::vector<float>& right, float fade, float peak) {
	// Starting just above zero avoids dividing by zero on silence.
	float top = 1e-9f;
	for (size_t i = 0; i < left.size(); ++i) top = std::max({top, std::fabs(left[i]), std::fabs(right[i])});
	// For 2.5 s at 44100 Hz with a 0.4 s fade, fadeFrom is 110250 − 17640 = 92610.
	const size_t fadeFrom = left.size() - static_cast<size_t>(fade * RATE);
	for (size_t i = 0; i < left.size(); ++i) {
		// A linear ramp from 1 at fadeFrom down to near 0 at the last sample.
		const float tail = i < fadeFrom ? 1.0f : 1.0f - static_cast<float>(i - fadeFrom) / (left.size() - fadeFrom);
		// peak / top scales the loudest sample to exactly `peak` before the fade is applied.
		left[i] *= peak / top * tail;
		right[i] *= peak / top * tail;
	}
}

bool writeOgg(const std::string& path, const std::vector<float>& left, const std::vector<float>* right) {
	std::vector<float> frames;
	// Interleaves the channels; `right` must be at least as long as `left`.
	for (size_t i = 0; i < left.size(); ++i) {
		frames.push_back(left[i]);
		if (right) frames.push_back((*right)[i]);
	}
	// One channel when `right` is null, otherwise two; the VBR quality is 0.6.
	return writeOggVorbis(path, frames, right ? 2 : 1, RATE, 0.6);
}

bool writeStereo(const std::string& path, Stereo& mix, float fade) {
	// Different offsets for the two sides widen the stereo image.
	std::vector<float> left = reverb(mix.left, 0, 0.35f);
	std::vector<float> right = reverb(mix.right, 23, 0.35f);
	finish(left, right, fade, 0.8f);
	return writeOgg(path, left, &right);
}

// The substitute sound, mono so it can also play positionally: two soft chimes over a pad.
bool writeSubstituteSound(const std::string& path) {
	Stereo mix(2.5f);
	// Every part is panned to the centre, so the left channel alone carries the whole mix, at √0.5
	// of the gain.
	pad(mix, 0.0f, 2.5f, 60, 0.10f, 0.5f);
	pad(mix, 0.0f, 2.5f, 67, 0.08f, 0.5f);
	bell(mix, 0.05f, 76, 0.30f, 0.45f, 0.5f);
	bell(mix, 0.40f, 79, 0.25f, 0.50f, 0.5f);
	std::vector<float> mono = reverb(mix.left, 0, 0.3f);
	// `finish` needs two channels, so an identical copy stands in as the right one and the peak
	// and fade come from the mono signal alone.
	std::vector<float> copy = mono;
	finish(mono, copy, 0.4f, 0.7f);
	return writeOgg(path, mono, nullptr);
}

// The engine jingle, about seven seconds under the ten-second splash: a rising arpeggio that
// opens into a wide D major chord with a low hit and a few high sparkles.
bool writeEngineJingle(const std::string& path) {
	Stereo mix(7.0f);
	const int rise[] = {62, 66, 69, 74, 78};
	// The notes rise while the pan spreads from 0.2 to 0.8.
	for (int i = 0; i < 5; ++i) bell(mix, 0.1f + 0.16f * i, rise[i], 0.22f, 0.35f, 0.2f + 0.15f * i);
	boom(mix, 1.0f, 38, 0.55f);
	const int chord[] = {50, 57, 62, 66, 69};
	// The chord pads run from 0.95 s to 6.55 s, spread from 0.15 to 0.85 across the field.
	for (int i = 0; i < 5; ++i) pad(mix, 0.95f, 5.6f, chord[i], 0.09f, 0.15f + 0.175f * i);
	bell(mix, 1.0f, 81, 0.18f, 0.9f, 0.35f);
	bell(mix, 1.9f, 86, 0.10f, 0.6f, 0.75f);
	bell(mix, 2.6f, 90, 0.07f, 0.5f, 0.25f);
	return writeStereo(path, mix, 0.8f);
}

// The studio jingle, three seconds under the four-second splash: a quick playful run up to a
// bright G major bell chord.
bool writeStudioJingle(const std::string& path) {
	Stereo mix(3.0f);
	const int run[] = {67, 71, 74, 79, 76};
	const float at[] = {0.05f, 0.17f, 0.29f, 0.41f, 0.60f};
	// The run alternates between left and right of centre.
	for (int i = 0; i < 5; ++i) bell(mix, at[i], run[i], 0.2f, 0.22f, i % 2 ? 0.7f : 0.3f);
	const int chord[] = {55, 67, 71, 74, 79};
	// All five chord bells are struck together at 0.85 s.
	for (int i = 0; i < 5; ++i) bell(mix, 0.85f, chord[i], 0.14f, 0.55f, 0.2f + 0.15f * i);
	pad(mix, 0.80f, 2.1f, 43, 0.12f, 0.5f);
	return writeStereo(path, mix, 0.5f);
}

// ---------------------------------------------------------------- the logo mesh

struct ObjWriter {
	std::string text;
	// OBJ numbers positions, UVs and normals in separate lists, each starting at 1, so each kind
	// keeps its own count.
	int positions = 0, uvs = 0, normals = 0;

	int position(float x, float y, float z) { return emit("v", {x, y, z}, positions); }
	int uv(float u, float v) { return emit("vt", {u, v}, uvs); }
	int normal(float x, float y, float z) { return emit("vn", {x, y, z}, normals); }

	// Each corner is a position/uv/normal triple of the numbers `emit` returned.
	void face(const std::vector<std::array<int, 3>>& corners) {
		text += "f";
		for (const auto& c : corners) text += " " + std::to_string(c[0]) + "/" + std::to_string(c[1]) + "/" + std::to_string(c[2]);
		text += "\n";
	}

private:
	int emit(const char* tag, std::initializer_list<float> values, int& count) {
		char buffer[32];
		text += tag;
		for (float v : values) {
			std::snprintf(buffer, sizeof buffer, " %.5f", v);
			text += buffer;
		}
		text += "\n";
		// Pre-increment returns the number OBJ gives this entry: 1 for the first.
		return ++count;
	}
};

// An extruded "V": caps as triangles, sides as quads, flat normals, UVs from the outline.
void writeLetterV(ObjWriter& obj) {
	const Vec2 outline[] = {{-1.0f, 1.0f}, {-0.22f, -1.0f}, {0.22f, -1.0f}, {1.0f, 1.0f}, {0.62f, 1.0f}, {0.0f, -0.36f}, {-0.62f, 1.0f}};
	const int n = 7;
	const float depth = 0.15f;
	obj.text += "o VantorLogo\n";
	int front[n], back[n], uv[n];
	for (int i = 0; i < n; ++i) {
		front[i] = obj.position(outline[i].x, outline[i].y, depth);
		back[i] = obj.position(outline[i].x, outline[i].y, -depth);
		// Maps the outline's −1..1 range onto 0..1 for the UVs.
		uv[i] = obj.uv(outline[i].x * 0.5f + 0.5f, outline[i].y * 0.5f + 0.5f);
	}
	// The outline runs counter-clockwise; the V splits into two arms and the joint at its foot.
	const int tris[][3] = {{0, 1, 5}, {0, 5, 6}, {1, 2, 5}, {2, 3, 4}, {2, 4, 5}};
	const int ahead = obj.normal(0, 0, 1), behind = obj.normal(0, 0, -1);
	for (const auto& t : tris) {
		obj.face({{front[t[0]], uv[t[0]], ahead}, {front[t[1]], uv[t[1]], ahead}, {front[t[2]], uv[t[2]], ahead}});
		// The back faces list their corners in reverse order, so they wind the other way and face
		// −z.
		obj.face({{back[t[2]], uv[t[2]], behind}, {back[t[1]], uv[t[1]], behind}, {back[t[0]], uv[t[0]], behind}});
	}
	const int u0 = obj.uv(0, 0), u1 = obj.uv(1, 0), u2 = obj.uv(1, 1), u3 = obj.uv(0, 1);
	for (int i = 0; i < n; ++i) {
		const int j = (i + 1) % n;
		const float ex = outline[j].x - outline[i].x, ey = outline[j].y - outline[i].y;
		const float len = std::hypot(ex, ey);
		// For a counter-clockwise outline, (ey, −ex) points outward. For the edge from point 0 to
		// point 1, ex = 0.78 and ey = −2, so the normal points left and down, away from the left
		// arm.
		const int side = obj.normal(ey / len, -ex / len, 0);
		// Each side quad joins edge i→j on the back to the same edge on the front, and takes its
		// UVs from the unit square.
		obj.face({{back[i], u0, side}, {back[j], u1, side}, {front[j], u2, side}, {front[i], u3, side}});
	}
}

// A thin smooth ring around the letter, its own object.
void writeRing(ObjWriter& obj) {
	const int around = 48, tube = 8;
	const float major = 1.55f, minor = 0.07f;
	obj.text += "o VantorRing\n";
	std::vector<int> pos, nrm, tex;
	// The loops run to `around` and `tube` inclusive, so the seam vertices repeat with u or v
	// equal to 1 for texture wrap: 49 × 9 = 441 vertices.
	for (int i = 0; i <= around; ++i) {
		const float a = 2.0f * PI * i / around;
		for (int j = 0; j <= tube; ++j) {
			const float b = 2.0f * PI * j / tube;
			const Vec2 dir{std::cos(a), std::sin(a)};
			const float r = major + minor * std::cos(b);
			pos.push_back(obj.position(dir.x * r, dir.y * r, minor * std::sin(b)));
			nrm.push_back(obj.normal(dir.x * std::cos(b), dir.y * std::cos(b), std::sin(b)));
			tex.push_back(obj.uv(static_cast<float>(i) / around, static_cast<float>(j) / tube));
		}
	}
	const auto corner = [&](int i, int j) {
		// Row-major index into the grid built above, with tube + 1 entries per ring step.
		const int k = i * (tube + 1) + j;
		return std::array<int, 3>{pos[k], tex[k], nrm[k]};
	};
	for (int i = 0; i < around; ++i) {
		for (int j = 0; j < tube; ++j) obj.face({corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)});
	}
}

bool writeLogoMesh(const std::string& path) {
	ObjWriter obj;
	// Lines starting with # are comments in OBJ.
	obj.text = "# The engine's logo: an extruded V inside a ring.\n";
	writeLetterV(obj);
	writeRing(obj);
	std::ofstream out(path, std::ios::binary);
	out << obj.text;
	return static_cast<bool>(out);
}

bool writeText(const std::string& path, const std::string& text) {
	std::ofstream out(path, std::ios::binary);
	out << text;
	return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
	// With no argument, output goes to the engine's asset folder, relative to the current folder.
	const std::filesystem::path dir = argc > 1 ? argv[1] : "assets/engine basics";
	std::filesystem::create_directories(dir);
	const auto at = [&](const char* name) { return (dir / name).string(); };
	const struct {
		const char* name;
		std::function<bool(const std::string&)> write;
	} outputs[] = {
		{"img_dorit.jpg", [](const std::string& p) { return writeJpg(p, drawSubstituteTexture()); }},
		{"img_dorit.jpg.def", [](const std::string& p) {
			 // The sampler definition: a 0, 0, 256 by 256 rectangle covering the whole drawn
			 // texture, with `t` naming the image.
			 return writeText(p, "{\n\t\"u\": 0,\n\t\"v\": 0,\n\t\"w\": 256,\n\t\"h\": 256,\n\t\"t\": \"img_dorit.jpg\"\n}\n");
		 }},
		{"SCENE.ogg", writeSubstituteSound},
		{"Vantor2_logo.obj", writeLogoMesh},
		{"splash-engine.png", [](const std::string& p) { return writePng(p, drawEngineSplash()); }},
		{"Vantor 2.ogg", writeEngineJingle},
		{"splash-tollencrew.png", [](const std::string& p) { return writePng(p, drawStudioSplash()); }},
		{"Tollen Crew.ogg", writeStudioJingle},
	};
	int failures = 0;
	for (const auto& output : outputs) {
		// A failed write is counted and reported, and the remaining outputs are still written.
		const bool ok = output.write(at(output.name));
		std::printf("%s %s\n", ok ? "wrote" : "FAILED", at(output.name).c_str());
		failures += ok ? 0 : 1;
	}
	// Exits with 1 if even one output failed.
	return failures == 0 ? 0 : 1;
}
