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

// X11 keysym names (keysymdef.h, aliases joined by "|") of the codes 32 to 255 that have one.
// Lower-case letters are no key codes: their name is the letter itself.
TEST(Keyboard, NamesAgreeWithX11Keysyms) {
	const struct {
		uint32_t code;
		const char *names;
	} keysyms[] = {
		{ 32, "space" },
		{ 33, "exclam" },
		{ 34, "quotedbl" },
		{ 35, "numbersign" },
		{ 36, "dollar" },
		{ 37, "percent" },
		{ 38, "ampersand" },
		{ 39, "apostrophe|quoteright" },
		{ 40, "parenleft" },
		{ 41, "parenright" },
		{ 42, "asterisk" },
		{ 43, "plus" },
		{ 44, "comma" },
		{ 45, "minus" },
		{ 46, "period" },
		{ 47, "slash" },
		{ 48, "0" },
		{ 49, "1" },
		{ 50, "2" },
		{ 51, "3" },
		{ 52, "4" },
		{ 53, "5" },
		{ 54, "6" },
		{ 55, "7" },
		{ 56, "8" },
		{ 57, "9" },
		{ 58, "colon" },
		{ 59, "semicolon" },
		{ 60, "less" },
		{ 61, "equal" },
		{ 62, "greater" },
		{ 63, "question" },
		{ 64, "at" },
		{ 65, "A" },
		{ 66, "B" },
		{ 67, "C" },
		{ 68, "D" },
		{ 69, "E" },
		{ 70, "F" },
		{ 71, "G" },
		{ 72, "H" },
		{ 73, "I" },
		{ 74, "J" },
		{ 75, "K" },
		{ 76, "L" },
		{ 77, "M" },
		{ 78, "N" },
		{ 79, "O" },
		{ 80, "P" },
		{ 81, "Q" },
		{ 82, "R" },
		{ 83, "S" },
		{ 84, "T" },
		{ 85, "U" },
		{ 86, "V" },
		{ 87, "W" },
		{ 88, "X" },
		{ 89, "Y" },
		{ 90, "Z" },
		{ 91, "bracketleft" },
		{ 92, "backslash" },
		{ 93, "bracketright" },
		{ 94, "asciicircum" },
		{ 95, "underscore" },
		{ 96, "grave|quoteleft" },
		{ 97, "a" },
		{ 98, "b" },
		{ 99, "c" },
		{ 100, "d" },
		{ 101, "e" },
		{ 102, "f" },
		{ 103, "g" },
		{ 104, "h" },
		{ 105, "i" },
		{ 106, "j" },
		{ 107, "k" },
		{ 108, "l" },
		{ 109, "m" },
		{ 110, "n" },
		{ 111, "o" },
		{ 112, "p" },
		{ 113, "q" },
		{ 114, "r" },
		{ 115, "s" },
		{ 116, "t" },
		{ 117, "u" },
		{ 118, "v" },
		{ 119, "w" },
		{ 120, "x" },
		{ 121, "y" },
		{ 122, "z" },
		{ 123, "braceleft" },
		{ 124, "bar" },
		{ 125, "braceright" },
		{ 126, "asciitilde" },
		{ 160, "nobreakspace" },
		{ 161, "exclamdown" },
		{ 162, "cent" },
		{ 163, "sterling" },
		{ 164, "currency" },
		{ 165, "yen" },
		{ 166, "brokenbar" },
		{ 167, "section" },
		{ 168, "diaeresis" },
		{ 169, "copyright" },
		{ 170, "ordfeminine" },
		{ 171, "guillemotleft" },
		{ 172, "notsign" },
		{ 173, "hyphen" },
		{ 174, "registered" },
		{ 175, "macron" },
		{ 176, "degree" },
		{ 177, "plusminus" },
		{ 178, "twosuperior" },
		{ 179, "threesuperior" },
		{ 180, "acute" },
		{ 181, "mu" },
		{ 182, "paragraph" },
		{ 183, "periodcentered" },
		{ 184, "cedilla" },
		{ 185, "onesuperior" },
		{ 186, "masculine" },
		{ 187, "guillemotright" },
		{ 188, "onequarter" },
		{ 189, "onehalf" },
		{ 190, "threequarters" },
		{ 191, "questiondown" },
		{ 192, "Agrave" },
		{ 193, "Aacute" },
		{ 194, "Acircumflex" },
		{ 195, "Atilde" },
		{ 196, "Adiaeresis" },
		{ 197, "Aring" },
		{ 198, "AE" },
		{ 199, "Ccedilla" },
		{ 200, "Egrave" },
		{ 201, "Eacute" },
		{ 202, "Ecircumflex" },
		{ 203, "Ediaeresis" },
		{ 204, "Igrave" },
		{ 205, "Iacute" },
		{ 206, "Icircumflex" },
		{ 207, "Idiaeresis" },
		{ 208, "ETH|Eth" },
		{ 209, "Ntilde" },
		{ 210, "Ograve" },
		{ 211, "Oacute" },
		{ 212, "Ocircumflex" },
		{ 213, "Otilde" },
		{ 214, "Odiaeresis" },
		{ 215, "multiply" },
		{ 216, "Oslash|Ooblique" },
		{ 217, "Ugrave" },
		{ 218, "Uacute" },
		{ 219, "Ucircumflex" },
		{ 220, "Udiaeresis" },
		{ 221, "Yacute" },
		{ 222, "THORN|Thorn" },
		{ 223, "ssharp" },
		{ 224, "agrave" },
		{ 225, "aacute" },
		{ 226, "acircumflex" },
		{ 227, "atilde" },
		{ 228, "adiaeresis" },
		{ 229, "aring" },
		{ 230, "ae" },
		{ 231, "ccedilla" },
		{ 232, "egrave" },
		{ 233, "eacute" },
		{ 234, "ecircumflex" },
		{ 235, "ediaeresis" },
		{ 236, "igrave" },
		{ 237, "iacute" },
		{ 238, "icircumflex" },
		{ 239, "idiaeresis" },
		{ 240, "eth" },
		{ 241, "ntilde" },
		{ 242, "ograve" },
		{ 243, "oacute" },
		{ 244, "ocircumflex" },
		{ 245, "otilde" },
		{ 246, "odiaeresis" },
		{ 247, "division" },
		{ 248, "oslash|ooblique" },
		{ 249, "ugrave" },
		{ 250, "uacute" },
		{ 251, "ucircumflex" },
		{ 252, "udiaeresis" },
		{ 253, "yacute" },
		{ 254, "thorn" },
		{ 255, "ydiaeresis" },
	};
	static_assert(std::size(keysyms) == 191, "every printable Latin-1 code");
	for (const auto &k : keysyms) {
		SCOPED_TRACE(k.names);
		const String name = keycode_get_string(k.code);
		const String lower = String::chr(char32_t(k.code)).to_lower();
		if (name == lower && String::chr(char32_t(k.code)).to_upper() != lower) {
			continue;
		}
		bool found = false;
		for (const String &alias : String(k.names).split("|")) {
			found = found || alias.to_lower() == name.to_lower();
		}
		EXPECT_TRUE(found) << to_std(name);
	}
}
