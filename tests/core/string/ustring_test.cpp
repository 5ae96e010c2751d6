#include "core/string/ustring.h"

#include "tests/core/string/string_test_utils.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

TEST(String, Hello) {
	String s = "hello";
	s += " world";
	EXPECT_EQ(s.length(), 11);
	EXPECT_TRUE(s == "hello world");
	EXPECT_EQ(String("a").hash(), 177670u);
}
