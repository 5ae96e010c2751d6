#include "core/os/keyboard.h"

#include "tests/core/input/input_fixture.h"

TEST(Keyboard, Hello) {
	EXPECT_EQ(to_std(keycode_get_string(KEY_A)), "A");
	EXPECT_EQ(find_keycode("a"), KEY_A);
}

TEST(Keyboard, NamesCarryModifiersInReadingOrder) {
	const struct {
		uint32_t code;
		const char *text;
	} cases[] = {
		{ (uint32_t)KEY_ESCAPE, "Escape" },
		{ (uint32_t)KEY_ESCAPE | KEY_MASK_SHIFT | KEY_MASK_CTRL, "Shift+Ctrl+Escape" },
		{ 65u | KEY_MASK_SHIFT | KEY_MASK_ALT | KEY_MASK_CTRL | KEY_MASK_META, "Shift+Alt+Ctrl+Meta+A" },
		{ 97u, "a" },
		{ (uint32_t)KEY_SPECIAL + 139, "Kp 5" },
		{ (uint32_t)KEY_UNKNOWN, "Unknown" },
		{ 0x60u, "QuoteLeft" },
		{ 255u | KEY_MASK_KPAD, "Ydiaeresis" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(to_std(keycode_get_string(c.code)), c.text) << c.code;
	}
}

TEST(Keyboard, FindIgnoresCaseAndRefusesModifiedNames) {
	EXPECT_EQ(find_keycode("escape"), KEY_ESCAPE);
	EXPECT_EQ(find_keycode("ESCAPE"), KEY_ESCAPE);
	EXPECT_EQ(find_keycode("Kp 5"), KEY_SPECIAL + 139);
	EXPECT_EQ(find_keycode(""), 0);
	EXPECT_EQ(find_keycode("Shift+A"), 0);
}

TEST(Keyboard, EveryNameReadsBackToItsCode) {
	for (const KeyNameRecord *r = keycode_name_table; r->name; r++) {
		EXPECT_EQ(find_keycode(r->name), r->code) << r->name;
	}
}

TEST(Keyboard, UnicodeKeys) {
	EXPECT_FALSE(keycode_has_unicode(KEY_SPECIAL + 1));
	EXPECT_FALSE(keycode_has_unicode(KEY_SPECIAL + 111));
	EXPECT_TRUE(keycode_has_unicode(KEY_SPECIAL + 112));
	EXPECT_TRUE(keycode_has_unicode(KEY_KP_MULTIPLY));
	EXPECT_TRUE(keycode_has_unicode(KEY_SPECIAL + 63));
	EXPECT_TRUE(keycode_has_unicode(KEY_A));
}
