/*
 * Tests how a Font opens its own FreeType face from a TrueType file and stores its size truncated
 * toward zero. It also checks that out-of-range sizes are clamped, that load and unload keep the
 * same face, and that a missing file logs an error. The tests need the system Open Sans file at a
 * fixed path and the engine's shared FreeType library handle. The suite starts that handle only if
 * nothing else has.
 */
#include "render/Font.h"

#include "LogCapture.h"
#include "TempDir.h"
#include "core/Quen.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>

namespace {

const char* const OPEN_SANS = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";

// Fonts open faces with the engine's FreeType handle; start one here unless start-up already did.
class FontTest : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		if (quen::freetypeLibrary) return;
		ASSERT_EQ(FT_Init_FreeType(&quen::freetypeLibrary), 0);
		// Set only when this suite created the handle, so teardown frees only a handle it made
		// itself.
		ownsLibrary = true;
	}

	static void TearDownTestSuite() {
		if (!ownsLibrary) return;
		FT_Done_FreeType(quen::freetypeLibrary);
		quen::freetypeLibrary = nullptr;
		ownsLibrary = false;
	}

	LogCapture log;
	static bool ownsLibrary;
};

bool FontTest::ownsLibrary = false;

} // namespace

TEST_F(FontTest, OpensTheFaceAndKeepsWhatTheAssetAskedFor) {
	// Size 12.9 is stored as 12, and the fourth argument comes back as unit.
	Font font(OPEN_SANS, 12.9f, false, 2);
	ASSERT_NE(font.face, nullptr);
	EXPECT_STREQ(font.face->family_name, "Open Sans");
	EXPECT_EQ(font.size, 12);
	EXPECT_EQ(font.unit, 2);
	EXPECT_FALSE(font.antiAliased);
	EXPECT_FALSE(font.autoRelease);
	EXPECT_EQ(font.referenceCount, 0);
	EXPECT_TRUE(log.messages(Log::Level::ERROR).empty());

	// Load and unload only move the flag: the face stays the same open face.
	const FT_Face face = font.face;
	for (int round = 0; round < 2; ++round) {
		font.load();
		EXPECT_TRUE(font.loaded);
		font.unload();
		EXPECT_FALSE(font.loaded);
	}
	EXPECT_EQ(font.face, face);
	// After the load/unload rounds the face can still load a glyph.
	EXPECT_EQ(FT_Load_Char(font.face, 'A', FT_LOAD_DEFAULT), 0);
}

TEST_F(FontTest, SizeIsTruncatedTowardZero) {
	const struct {
		float given;
		int stored;
	} cases[] = {
		{12.9f, 12}, {7.5f, 7}, {7.0f, 7}, {0.99f, 0}, {-2.5f, -2},
		// Out of int's range or not a number: clamped rather than an undefined conversion.
		{1e20f, INT_MAX}, {-1e20f, INT_MIN}, {INFINITY, INT_MAX}, {NAN, 0},
	};
	for (const auto& c : cases) {
		Font font(OPEN_SANS, c.given, false, 0);
		EXPECT_EQ(font.size, c.stored) << c.given;
	}
}

TEST_F(FontTest, TwoFontsFromOneFileHoldIndependentFaces) {
	Font* first = new Font(OPEN_SANS, 10.0f, false, 2);
	Font second(OPEN_SANS, 40.0f, false, 2);
	ASSERT_NE(first->face, nullptr);
	ASSERT_NE(second.face, nullptr);
	// Each font opens a separate face, so setting pixel sizes on one leaves the other's metrics
	// unchanged.
	EXPECT_NE(first->face, second.face);

	ASSERT_EQ(FT_Set_Pixel_Sizes(first->face, 0, 10), 0);
	ASSERT_EQ(FT_Set_Pixel_Sizes(second.face, 0, 40), 0);
	EXPECT_EQ(first->face->size->metrics.y_ppem, 10);
	EXPECT_EQ(second.face->size->metrics.y_ppem, 40);

	delete first;  // closing one face leaves the other usable
	EXPECT_EQ(FT_Load_Char(second.face, 'g', FT_LOAD_RENDER), 0);
	EXPECT_GT(second.face->glyph->bitmap.rows, 0u);
}

TEST_F(FontTest, PathsAreNormalisedAndAMissingFileIsAnError) {
	TempDir dir;
	std::filesystem::create_directories("fonts");
	// Copies the font under the current directory so the relative paths below can find it.
	std::filesystem::copy_file(OPEN_SANS, "fonts/OpenSans-Regular.ttf");
	const struct {
		const char* src;
		bool opens;
	} cases[] = {
		{"fonts/OpenSans-Regular.ttf", true},
		{"fonts/absent/../OpenSans-Regular.ttf", true},  // the folder need not exist
		{"fonts/absent.ttf", false},
	};
	for (const auto& c : cases) {
		log.clear();
		Font font(c.src, 5.0f, false, 0);
		EXPECT_EQ(font.face != nullptr, c.opens) << c.src;
		// The logged error must name the path exactly as it was given.
		EXPECT_EQ(log.contains(Log::Level::ERROR, std::string("Couldn't load font: ") + c.src), !c.opens) << c.src;
	}
}
