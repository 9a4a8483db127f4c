// Draws and synthesises the shoot-out's content: pixel-art figures, props and full-field
// pictures (one texture pixel per field unit), the effects and the looping music, and the
// scenario that names them. Run once from the repository root (or pass the assets folder);
// the output is committed.

#include "OggVorbisFile.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr float PI = 3.14159265358979f;
constexpr int RATE = 22050;

// ---------------------------------------------------------------- pictures

struct Rgba {
	std::uint8_t r, g, b, a;
};

constexpr Rgba CLEAR{0, 0, 0, 0};

// A picture drawn pixel by pixel; row 0 is the top row, as image files store it.
class Pixels {
public:
	Pixels(int width, int height, Rgba fill = CLEAR) : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}

	int width() const { return w; }
	int height() const { return h; }

	void set(int x, int y, Rgba c) {
		if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
	}
	Rgba get(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }

	void rect(int x, int y, int width, int height, Rgba c) {
		for (int j = y; j < y + height; ++j) {
			for (int i = x; i < x + width; ++i) set(i, j, c);
		}
	}

	// Draws rows of characters: '.' leaves a pixel, any other character takes its colour from the palette.
	void sprite(int x, int y, const std::vector<std::string>& rows, const std::map<char, Rgba>& palette) {
		for (size_t j = 0; j < rows.size(); ++j) {
			for (size_t i = 0; i < rows[j].size(); ++i) {
				const auto found = palette.find(rows[j][i]);
				if (found != palette.end()) set(x + static_cast<int>(i), y + static_cast<int>(j), found->second);
			}
		}
	}

	bool writePng(const std::string& path) const {
		return stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4) != 0;
	}

private:
	int w;
	int h;
	std::vector<Rgba> px;
};

// A 3 by 5 pixel alphabet, enough for the pictures' words.
const std::map<char, std::vector<std::string>>& glyphs() {
	static const std::map<char, std::vector<std::string>> table = {
		{'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
		{'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
		{'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
		{'G', {".##", "#..", "#.#", "#.#", ".##"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
		{'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
		{'L', {"#..", "#..", "#..", "#..", "###"}}, {'M', {"#.#", "###", "###", "#.#", "#.#"}},
		{'N', {"##.", "#.#", "#.#", "#.#", "#.#"}}, {'O', {".#.", "#.#", "#.#", "#.#", ".#."}},
		{'P', {"##.", "#.#", "##.", "#..", "#.."}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
		{'S', {".##", "#..", ".#.", "..#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
		{'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'W', {"#.#", "#.#", "###", "###", "#.#"}},
		{'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
		{'2', {"##.", "..#", ".#.", "#..", "###"}}, {'/', {"..#", "..#", ".#.", "#..", "#.."}},
		{'!', {".#.", ".#.", ".#.", "...", ".#."}}, {'-', {"...", "...", "###", "...", "..."}},
		{' ', {"...", "...", "...", "...", "..."}},
	};
	return table;
}

int textWidth(const std::string& text, int scale) {
	return text.empty() ? 0 : static_cast<int>(text.size()) * 4 * scale - scale;
}

// Writes `text` centred on column cx, its top row at y, each font pixel scale x scale,
// with a one-pixel shadow below and to the right.
void text(Pixels& p, const std::string& text, int cx, int y, int scale, Rgba colour, Rgba shadow) {
	const int left = cx - textWidth(text, scale) / 2;
	for (int pass = 0; pass < 2; ++pass) {
		const int offset = pass == 0 ? 1 : 0;
		for (size_t n = 0; n < text.size(); ++n) {
			const auto found = glyphs().find(text[n]);
			if (found == glyphs().end()) continue;
			for (int j = 0; j < 5; ++j) {
				for (int i = 0; i < 3; ++i) {
					if (found->second[j][i] != '#') continue;
					p.rect(left + static_cast<int>(n) * 4 * scale + i * scale + offset, y + j * scale + offset, scale, scale,
						   pass == 0 ? shadow : colour);
				}
			}
		}
	}
}

// Cheap repeatable noise for texture speckles.
std::uint32_t hash(std::uint32_t x, std::uint32_t y) {
	std::uint32_t h = x * 374761393u + y * 668265263u;
	h = (h ^ (h >> 13)) * 1274126177u;
	return h ^ (h >> 16);
}

constexpr Rgba SAND{222, 186, 120, 255};
constexpr Rgba SAND_DARK{201, 160, 98, 255};
constexpr Rgba SAND_LIGHT{236, 205, 146, 255};
constexpr Rgba INK{40, 24, 16, 255};
constexpr Rgba WHITE{250, 246, 232, 255};
constexpr Rgba BLUE{70, 120, 230, 255};
constexpr Rgba RED{222, 60, 52, 255};
constexpr Rgba GOLD{246, 196, 64, 255};

Pixels drawBackground() {
	Pixels p(64, 64, SAND);
	for (int y = 0; y < 64; ++y) {
		for (int x = 0; x < 64; ++x) {
			const std::uint32_t n = hash(x, y) % 23;
			if (n == 0) p.set(x, y, SAND_DARK);
			if (n == 1) p.set(x, y, SAND_LIGHT);
		}
	}
	// The two halves meet at a dashed line; each player's edge carries a band of its colour (red on top).
	for (int x = 0; x < 64; x += 4) p.rect(x, 31, 2, 1, SAND_DARK);
	p.rect(0, 0, 64, 2, {206, 120, 100, 255});
	p.rect(0, 62, 64, 2, {130, 150, 206, 255});
	// A few pebbles and tufts away from the props.
	const int pebbles[][2] = {{6, 20}, {58, 14}, {33, 45}, {3, 52}, {47, 8}, {26, 56}};
	for (const auto& at : pebbles) p.sprite(at[0], at[1], {".o.", "ooo"}, {{'o', {150, 126, 104, 255}}});
	const int tufts[][2] = {{15, 50}, {52, 49}, {9, 11}, {39, 19}};
	for (const auto& at : tufts) p.sprite(at[0], at[1], {"g.g", ".g."}, {{'g', {120, 140, 60, 255}}});
	return p;
}

// A gunslinger seen from above: hat, shoulders, holster; `body` is the player's colour.
Pixels drawFigure(Rgba body, Rgba trim) {
	Pixels p(6, 10);
	p.sprite(0, 0,
			 {
				 ".hhhh.",
				 "hHHHHh",
				 ".fsff.",
				 ".ffff.",
				 "bbbbbb",
				 "bBbbBb",
				 ".bbbb.",
				 ".bggb.",
				 ".l..l.",
				 ".k..k.",
			 },
			 {{'h', {92, 60, 34, 255}},
			  {'H', {120, 80, 44, 255}},
			  {'f', {236, 188, 150, 255}},
			  {'s', {60, 40, 30, 255}},
			  {'b', body},
			  {'B', trim},
			  {'g', {70, 60, 60, 255}},
			  {'l', {70, 64, 90, 255}},
			  {'k', {40, 30, 26, 255}}});
	return p;
}

// The same figure fallen on its side, hat rolled away.
Pixels drawFallen(Rgba body, Rgba trim) {
	Pixels p(10, 6);
	p.sprite(0, 0,
			 {
				 "........hh",
				 ".kl.bbb..h",
				 "..llbBbff.",
				 "..llbbbff.",
				 ".kl.bBb...",
				 "...rr.rrr.",
			 },
			 {{'h', {92, 60, 34, 255}},
			  {'f', {236, 188, 150, 255}},
			  {'b', body},
			  {'B', trim},
			  {'l', {70, 64, 90, 255}},
			  {'k', {40, 30, 26, 255}},
			  {'r', {150, 30, 30, 255}}});
	return p;
}

Pixels drawCactus() {
	Pixels p(7, 12);
	p.sprite(0, 0,
			 {
				 "...G...",
				 "..GgG..",
				 "..GgG..",
				 "G.GgG..",
				 "GgGgG.G",
				 "GgGgG.G",
				 ".gggGgG",
				 "..GgggG",
				 "..GgG..",
				 "..GgG..",
				 "..GgG..",
				 ".ddddd.",
			 },
			 {{'G', {60, 130, 60, 255}}, {'g', {96, 170, 84, 255}}, {'d', {180, 140, 90, 255}}});
	return p;
}

Pixels drawBarrel() {
	Pixels p(6, 8);
	p.sprite(0, 0,
			 {
				 ".wwww.",
				 "wWWWWw",
				 "mmmmmm",
				 "wwWwww",
				 "wwWwww",
				 "mmmmmm",
				 "wWWWWw",
				 ".wwww.",
			 },
			 {{'w', {140, 84, 44, 255}}, {'W', {170, 108, 60, 255}}, {'m', {90, 90, 100, 255}}});
	return p;
}

Pixels drawTitle() {
	Pixels p(64, 64, {40, 26, 30, 255});
	for (int y = 0; y < 64; ++y) {
		for (int x = 0; x < 64; ++x) {
			if (y > 40) p.set(x, y, (hash(x, y) % 17 == 0) ? SAND_DARK : SAND);
			else if (y > 30) p.set(x, y, {static_cast<std::uint8_t>(200 + (y - 30) * 2), 110, 70, 255});
		}
	}
	// A low sun over the horizon.
	for (int y = 18; y <= 40; ++y) {
		for (int x = 20; x <= 44; ++x) {
			const int dx = x - 32, dy = y - 30;
			if (dx * dx + dy * dy <= 100 && y <= 30) p.set(x, y, GOLD);
		}
	}
	text(p, "DUEL", 32, 4, 2, WHITE, INK);
	p.sprite(12, 31, {".#.", "###", ".#.", ".#.", "#.#"}, {{'#', INK}});
	p.sprite(49, 31, {".#.", "###", ".#.", ".#.", "#.#"}, {{'#', INK}});
	text(p, "P1 WASD C R", 32, 42, 1, BLUE, INK);
	text(p, "P2 ARROWS / L", 32, 49, 1, RED, INK);
	text(p, "SPACE", 32, 57, 1, WHITE, INK);
	return p;
}

// An end picture: a dark band across the middle of an otherwise see-through field.
Pixels drawEnd(const std::string& line, Rgba colour) {
	Pixels p(64, 64);
	p.rect(0, 22, 64, 21, {20, 14, 16, 210});
	text(p, line, 32, 25, 1, colour, INK);
	text(p, "SPACE", 32, 35, 1, WHITE, INK);
	return p;
}

// ---------------------------------------------------------------- sounds

std::vector<float> silence(float seconds) {
	return std::vector<float>(static_cast<size_t>(seconds * RATE), 0.0f);
}

float noise(std::uint32_t& state) {
	state = state * 1664525u + 1013904223u;
	return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
}

// A plucked string (Karplus-Strong) added into `out` from `start` seconds.
void pluck(std::vector<float>& out, float start, float hz, float gain, float damping, std::uint32_t seed) {
	std::vector<float> line(static_cast<size_t>(RATE / hz));
	for (float& v : line) v = noise(seed);
	const size_t from = static_cast<size_t>(start * RATE);
	for (size_t i = 0; from + i < out.size() && i < static_cast<size_t>(RATE * 1.5f); ++i) {
		const size_t k = i % line.size();
		const float value = line[k];
		line[k] = damping * 0.5f * (value + line[(k + 1) % line.size()]);
		out[from + i] += value * gain;
	}
}

float noteHz(int midi) {
	return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

void normalise(std::vector<float>& v, float peak) {
	float top = 0.0f;
	for (float s : v) top = std::max(top, std::fabs(s));
	if (top > 0.0f) {
		for (float& s : v) s *= peak / top;
	}
}

bool writeOgg(const std::string& path, std::vector<float> samples, float peak) {
	normalise(samples, peak);
	return writeOggVorbis(path, samples, 1, RATE, 0.5);
}

// A gunshot: a noise crack over a falling thump.
bool writeShoot(const std::string& path) {
	std::vector<float> s = silence(0.35f);
	std::uint32_t seed = 7;
	for (size_t i = 0; i < s.size(); ++i) {
		const float t = static_cast<float>(i) / RATE;
		const float crack = noise(seed) * std::exp(-t * 28.0f);
		const float thump = std::sin(2.0f * PI * (90.0f - 60.0f * t) * t) * std::exp(-t * 12.0f);
		s[i] = crack * 0.8f + thump * 0.6f;
	}
	return writeOgg(path, s, 0.9f);
}

// A shell pushed into the cylinder: two short metallic clicks.
bool writeReload(const std::string& path) {
	std::vector<float> s = silence(0.25f);
	std::uint32_t seed = 11;
	for (float at : {0.0f, 0.11f}) {
		const size_t from = static_cast<size_t>(at * RATE);
		for (size_t i = 0; from + i < s.size(); ++i) {
			const float t = static_cast<float>(i) / RATE;
			s[from + i] += (std::sin(2.0f * PI * 2400.0f * t) * 0.6f + noise(seed) * 0.4f) * std::exp(-t * 90.0f);
		}
	}
	return writeOgg(path, s, 0.7f);
}

// A fall: a sliding whistle down, then a dull thud.
bool writeDie(const std::string& path) {
	std::vector<float> s = silence(0.9f);
	std::uint32_t seed = 5;
	float phase = 0.0f;
	for (size_t i = 0; i < s.size(); ++i) {
		const float t = static_cast<float>(i) / RATE;
		if (t < 0.6f) {
			phase += 2.0f * PI * (880.0f * std::exp(-t * 2.2f)) / RATE;
			s[i] += std::sin(phase) * 0.5f * (1.0f - t / 0.6f);
		}
		if (t >= 0.6f) {
			const float u = t - 0.6f;
			s[i] += (std::sin(2.0f * PI * 70.0f * u) + noise(seed) * 0.3f) * std::exp(-u * 14.0f);
		}
	}
	return writeOgg(path, s, 0.8f);
}

// The music: a plucked minor tune over a walking bass, eight bars that loop without a seam
// (notes end before the last beat, and the tail is folded back onto the start).
bool writeMusic(const std::string& path) {
	const float beat = 0.3f;
	const int bars = 8;
	const float length = bars * 4 * beat;
	std::vector<float> s = silence(length + 1.5f);
	const int bass[bars] = {45, 45, 43, 43, 41, 41, 40, 40};
	const int tune[bars][4] = {{69, 72, 74, 76}, {74, 72, 69, -1}, {67, 71, 74, 79}, {77, 76, 74, -1},
							   {65, 69, 72, 74}, {72, 69, 65, -1}, {64, 68, 71, 76}, {74, 71, 68, -1}};
	std::uint32_t seed = 3;
	for (int bar = 0; bar < bars; ++bar) {
		for (int b = 0; b < 4; ++b) {
			const float at = (bar * 4 + b) * beat;
			pluck(s, at, noteHz(bass[bar] - (b % 2 ? 5 : 0)), 0.55f, 0.996f, seed++);
			if (tune[bar][b] >= 0) pluck(s, at, noteHz(tune[bar][b]), 0.35f, 0.994f, seed++);
		}
	}
	// What rings past the end is folded back onto the start, so the loop point has no seam.
	const size_t loop = static_cast<size_t>(length * RATE);
	for (size_t i = loop; i < s.size(); ++i) s[i - loop] += s[i];
	s.resize(loop);
	return writeOgg(path, s, 0.7f);
}

bool writeText(const std::string& path, const std::string& content) {
	std::ofstream out(path, std::ios::binary);
	out << content;
	return static_cast<bool>(out);
}

// ---------------------------------------------------------------- scenario and screen shader

const char* const SCENARIO = R"({
	"assets": [
		{"id": "DEFAULT", "type": "font", "src": "../engine basics/OpenSans-Regular.ttf", "size": "5%"},
		{"id": "background", "type": "texture", "src": "background.png"},
		{"id": "menu", "type": "texture", "src": "menu.png"},
		{"id": "drawText", "type": "texture", "src": "drawText.png"},
		{"id": "redText", "type": "texture", "src": "redText.png"},
		{"id": "blueText", "type": "texture", "src": "blueText.png"},
		{"id": "p1", "type": "texture", "src": "p1.png", "generateMipmaps": false},
		{"id": "p2", "type": "texture", "src": "p2.png", "generateMipmaps": false},
		{"id": "p1_dead", "type": "texture", "src": "p1_dead.png", "generateMipmaps": false},
		{"id": "p2_dead", "type": "texture", "src": "p2_dead.png", "generateMipmaps": false},
		{"id": "cactus", "type": "texture", "src": "cactus.png", "generateMipmaps": false},
		{"id": "barrel", "type": "texture", "src": "barrel.png", "generateMipmaps": false},
		{"id": "bgm", "type": "audio", "src": "bgm.ogg", "category": "music"},
		{"id": "shoot", "type": "audio", "src": "shoot.ogg", "category": "sfx"},
		{"id": "reload", "type": "audio", "src": "reload.ogg", "category": "sfx"},
		{"id": "die", "type": "audio", "src": "die.ogg", "category": "sfx"}
	]
}
)";

// The screen pass: the field unchanged, with a faint scanline shimmer driven by "time".
const char* const SCREEN_VERT = R"(#version 150
in vec3 aVertexPosition;
in vec2 aVertexUVs;
out vec2 fragUV;
void main() {
	fragUV = aVertexUVs;
	gl_Position = vec4(aVertexPosition, 1.0);
}
)";

const char* const SCREEN_FRAG = R"(#version 150
in vec2 fragUV;
uniform sampler2D textureSampler;
uniform float time;
out vec4 outColor;
void main() {
	vec4 colour = texture(textureSampler, fragUV);
	float line = 0.97 + 0.03 * sin(fragUV.y * 402.0 + time * 2.0);
	outColor = vec4(colour.rgb * line, 1.0);
}
)";

} // namespace

int main(int argc, char** argv) {
	const std::filesystem::path dir = argc > 1 ? argv[1] : "assets";
	for (const char* sub : {"textures", "audio"}) std::filesystem::create_directories(dir / sub);
	const auto png = [](Pixels p) { return [p](const std::string& path) { return p.writePng(path); }; };
	const struct {
		std::string name;
		std::function<bool(const std::string&)> write;
	} outputs[] = {
		{"scenario.json", [](const std::string& p) { return writeText(p, SCENARIO); }},
		{"RenderSurface_1.vert", [](const std::string& p) { return writeText(p, SCREEN_VERT); }},
		{"RenderSurface_1.frag", [](const std::string& p) { return writeText(p, SCREEN_FRAG); }},
		{"textures/background.png", png(drawBackground())},
		{"textures/menu.png", png(drawTitle())},
		{"textures/drawText.png", png(drawEnd("DRAW!", GOLD))},
		{"textures/redText.png", png(drawEnd("RED WINS", RED))},
		{"textures/blueText.png", png(drawEnd("BLUE WINS", BLUE))},
		{"textures/p1.png", png(drawFigure(BLUE, {40, 70, 160, 255}))},
		{"textures/p2.png", png(drawFigure(RED, {150, 30, 30, 255}))},
		{"textures/p1_dead.png", png(drawFallen(BLUE, {40, 70, 160, 255}))},
		{"textures/p2_dead.png", png(drawFallen(RED, {150, 30, 30, 255}))},
		{"textures/cactus.png", png(drawCactus())},
		{"textures/barrel.png", png(drawBarrel())},
		{"audio/bgm.ogg", writeMusic},
		{"audio/shoot.ogg", writeShoot},
		{"audio/reload.ogg", writeReload},
		{"audio/die.ogg", writeDie},
	};
	int failures = 0;
	for (const auto& output : outputs) {
		const std::string path = (dir / output.name).string();
		const bool ok = output.write(path);
		std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
		failures += ok ? 0 : 1;
	}
	return failures == 0 ? 0 : 1;
}
