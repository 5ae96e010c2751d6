#pragma once

// Key codes, the modifier bits they carry above KEY_CODE_MASK, and the one table of key names.
// Printable keys use the code point of their upper-case character; every other key has
// KEY_SPECIAL set and a small offset below it.

#include "core/string/ustring.h"

enum Key : int32_t {
	KEY_NONE = 0,
	KEY_SPECIAL = 1 << 24,
	KEY_ESCAPE = KEY_SPECIAL + 1,
	KEY_TAB = KEY_SPECIAL + 2,
	KEY_BACKTAB = KEY_SPECIAL + 3,
	KEY_BACKSPACE = KEY_SPECIAL + 4,
	KEY_ENTER = KEY_SPECIAL + 5,
	KEY_KP_ENTER = KEY_SPECIAL + 6,
	KEY_INSERT = KEY_SPECIAL + 7,
	KEY_DELETE = KEY_SPECIAL + 8,
	KEY_PAUSE = KEY_SPECIAL + 9,
	KEY_PRINT = KEY_SPECIAL + 10,
	KEY_SYSREQ = KEY_SPECIAL + 11,
	KEY_CLEAR = KEY_SPECIAL + 12,
	KEY_HOME = KEY_SPECIAL + 13,
	KEY_END = KEY_SPECIAL + 14,
	KEY_LEFT = KEY_SPECIAL + 15,
	KEY_UP = KEY_SPECIAL + 16,
	KEY_RIGHT = KEY_SPECIAL + 17,
	KEY_DOWN = KEY_SPECIAL + 18,
	KEY_PAGEUP = KEY_SPECIAL + 19,
	KEY_PAGEDOWN = KEY_SPECIAL + 20,
	KEY_SHIFT = KEY_SPECIAL + 21,
	KEY_CTRL = KEY_SPECIAL + 22,
	KEY_META = KEY_SPECIAL + 23,
	KEY_ALT = KEY_SPECIAL + 24,
	KEY_CAPSLOCK = KEY_SPECIAL + 25,
	KEY_NUMLOCK = KEY_SPECIAL + 26,
	KEY_SCROLLLOCK = KEY_SPECIAL + 27,
	KEY_F1 = KEY_SPECIAL + 28,
	KEY_F2,
	KEY_F3,
	KEY_F4,
	KEY_F5,
	KEY_F6,
	KEY_F7,
	KEY_F8,
	KEY_F9,
	KEY_F10,
	KEY_F11,
	KEY_F12,
	KEY_KP_MULTIPLY = KEY_SPECIAL + 129,
	KEY_KP_DIVIDE,
	KEY_KP_SUBTRACT,
	KEY_KP_PERIOD,
	KEY_KP_ADD,
	KEY_KP_0,
	KEY_SUPER_L = KEY_SPECIAL + 64,
	KEY_SUPER_R,
	KEY_MENU,
	KEY_UNKNOWN = (1 << 25) - 1,
	KEY_SPACE = 0x20,
	KEY_0 = 0x30,
	KEY_QUOTELEFT = 0x60,
	KEY_A = 0x41,
	KEY_B,
	KEY_C,
	KEY_D,
	KEY_E,
	KEY_F,
	KEY_G,
	KEY_H,
	KEY_I,
	KEY_J,
	KEY_K,
	KEY_L,
	KEY_M,
	KEY_N,
	KEY_O,
	KEY_P,
	KEY_Q,
	KEY_R,
	KEY_S,
	KEY_T,
	KEY_U,
	KEY_V,
	KEY_W,
	KEY_X,
	KEY_Y,
	KEY_Z,
};

// Modifier bits of a key code with modifiers; the command key is Ctrl on this platform.
enum KeyModifierMask : int32_t {
	KEY_CODE_MASK = (1 << 25) - 1,
	KEY_MODIFIER_MASK = 0x7E000000,
	KEY_MASK_SHIFT = 1 << 25,
	KEY_MASK_ALT = 1 << 26,
	KEY_MASK_META = 1 << 27,
	KEY_MASK_CTRL = 1 << 28,
	KEY_MASK_CMD = KEY_MASK_CTRL,
	KEY_MASK_KPAD = 1 << 29,
	KEY_MASK_GROUP_SWITCH = 1 << 30,
};

struct KeyNameRecord {
	int32_t code;
	const char *name;
};

// 260 named records and a terminator {0, nullptr}; the order is the search order.
extern const KeyNameRecord keycode_name_table[];
constexpr int KEYCODE_NAME_COUNT = 260;

// The name of a key code, its modifiers first ("Shift+Ctrl+A"); an unnamed code gives the
// one-character string of that code.
String keycode_get_string(uint32_t p_code);
// The code of a key name, ignoring letter case; 0 when none matches.
int32_t find_keycode(const String &p_name);
// Whether the key types a character.
bool keycode_has_unicode(uint32_t p_code);
// The table name of one key code without modifiers; null when the code has none.
const char *keycode_find_name(int32_t p_code);
