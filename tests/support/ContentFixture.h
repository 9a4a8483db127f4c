#pragma once

#include <gtest/gtest.h>

#include <string>

// The engine started once, in a working folder whose "assets/engine basics" is the project's own;
// each test writes its scenario and files under "assets/" and leaves no DEFAULT asset behind.
class ContentFixture : public ::testing::Test {
protected:
	void SetUp() override;
	void TearDown() override;

	static void writeFile(const std::string& path, const std::string& text);
	static void copyFile(const std::string& from, const std::string& to);
	static void writeScenario(const std::string& text);
};
