#include "core/input/input_map.h"

#include "core/os/os.h"

// The built-in "ui_" actions with their default events. A name with a ".feature" suffix is a
// variant that replaces its base entry when the running program has that feature.

namespace {

struct BuiltinEvent {
	bool joypad; // code is a JoyButton, else a key code with modifier bits
	int32_t code;
};

constexpr BuiltinEvent K(int32_t p_code) {
	return { false, p_code };
}
constexpr BuiltinEvent J(JoyButton p_button) {
	return { true, (int32_t)p_button };
}

constexpr int32_t SHIFT = KEY_MASK_SHIFT;
constexpr int32_t ALT = KEY_MASK_ALT;
constexpr int32_t CTRL = KEY_MASK_CTRL;

struct BuiltinAction {
	const char *name;
	int event_count;
	BuiltinEvent events[3];
};

const BuiltinAction builtin_actions[] = {
	{ "ui_accept", 3, { K(KEY_ENTER), K(KEY_KP_ENTER), K(KEY_SPACE) } },
	{ "ui_select", 2, { J(JoyButton::Y), K(KEY_SPACE) } },
	{ "ui_cancel", 1, { K(KEY_ESCAPE) } },
	{ "ui_focus_next", 1, { K(KEY_TAB) } },
	{ "ui_focus_prev", 1, { K(SHIFT | KEY_TAB) } },
	{ "ui_left", 2, { K(KEY_LEFT), J(JoyButton::DPAD_LEFT) } },
	{ "ui_right", 2, { K(KEY_RIGHT), J(JoyButton::DPAD_RIGHT) } },
	{ "ui_up", 2, { K(KEY_UP), J(JoyButton::DPAD_UP) } },
	{ "ui_down", 2, { K(KEY_DOWN), J(JoyButton::DPAD_DOWN) } },
	{ "ui_page_up", 1, { K(KEY_PAGEUP) } },
	{ "ui_page_down", 1, { K(KEY_PAGEDOWN) } },
	{ "ui_home", 1, { K(KEY_HOME) } },
	{ "ui_end", 1, { K(KEY_END) } },
	{ "ui_cut", 2, { K(CTRL | KEY_X), K(SHIFT | KEY_DELETE) } },
	{ "ui_copy", 2, { K(CTRL | KEY_C), K(CTRL | KEY_INSERT) } },
	{ "ui_paste", 2, { K(CTRL | KEY_V), K(SHIFT | KEY_INSERT) } },
	{ "ui_undo", 1, { K(CTRL | KEY_Z) } },
	{ "ui_redo", 2, { K(SHIFT | CTRL | KEY_Z), K(CTRL | KEY_Y) } },
	{ "ui_text_completion_query", 1, { K(CTRL | KEY_SPACE) } },
	{ "ui_text_completion_accept", 2, { K(KEY_ENTER), K(KEY_KP_ENTER) } },
	{ "ui_text_completion_replace", 1, { K(KEY_TAB) } },
	{ "ui_text_newline", 2, { K(KEY_ENTER), K(KEY_KP_ENTER) } },
	{ "ui_text_newline_blank", 2, { K(CTRL | KEY_ENTER), K(CTRL | KEY_KP_ENTER) } },
	{ "ui_text_newline_above", 2, { K(SHIFT | CTRL | KEY_ENTER), K(SHIFT | CTRL | KEY_KP_ENTER) } },
	{ "ui_text_indent", 1, { K(KEY_TAB) } },
	{ "ui_text_dedent", 1, { K(SHIFT | KEY_TAB) } },
	{ "ui_text_backspace", 2, { K(KEY_BACKSPACE), K(SHIFT | KEY_BACKSPACE) } },
	{ "ui_text_backspace_word", 1, { K(CTRL | KEY_BACKSPACE) } },
	{ "ui_text_backspace_word.macos", 1, { K(ALT | KEY_BACKSPACE) } },
	{ "ui_text_backspace_all_to_left", 0, {} },
	{ "ui_text_backspace_all_to_left.macos", 1, { K(CTRL | KEY_BACKSPACE) } },
	{ "ui_text_delete", 1, { K(KEY_DELETE) } },
	{ "ui_text_delete_word", 1, { K(CTRL | KEY_DELETE) } },
	{ "ui_text_delete_word.macos", 1, { K(ALT | KEY_DELETE) } },
	{ "ui_text_delete_all_to_right", 0, {} },
	{ "ui_text_delete_all_to_right.macos", 1, { K(CTRL | KEY_DELETE) } },
	{ "ui_text_caret_left", 1, { K(KEY_LEFT) } },
	{ "ui_text_caret_word_left", 1, { K(CTRL | KEY_LEFT) } },
	{ "ui_text_caret_word_left.macos", 1, { K(ALT | KEY_LEFT) } },
	{ "ui_text_caret_right", 1, { K(KEY_RIGHT) } },
	{ "ui_text_caret_word_right", 1, { K(CTRL | KEY_RIGHT) } },
	{ "ui_text_caret_word_right.macos", 1, { K(ALT | KEY_RIGHT) } },
	{ "ui_text_caret_up", 1, { K(KEY_UP) } },
	{ "ui_text_caret_down", 1, { K(KEY_DOWN) } },
	{ "ui_text_caret_line_start", 1, { K(KEY_HOME) } },
	{ "ui_text_caret_line_start.macos", 2, { K(CTRL | KEY_A), K(CTRL | KEY_LEFT) } },
	{ "ui_text_caret_line_end", 1, { K(KEY_END) } },
	{ "ui_text_caret_line_end.macos", 2, { K(CTRL | KEY_E), K(CTRL | KEY_RIGHT) } },
	{ "ui_text_caret_page_up", 1, { K(KEY_PAGEUP) } },
	{ "ui_text_caret_page_down", 1, { K(KEY_PAGEDOWN) } },
	{ "ui_text_caret_document_start", 1, { K(CTRL | KEY_HOME) } },
	{ "ui_text_caret_document_start.macos", 1, { K(CTRL | KEY_UP) } },
	{ "ui_text_caret_document_end", 1, { K(CTRL | KEY_END) } },
	{ "ui_text_caret_document_end.macos", 1, { K(CTRL | KEY_DOWN) } },
	{ "ui_text_scroll_up", 1, { K(CTRL | KEY_UP) } },
	{ "ui_text_scroll_up.macos", 1, { K(ALT | CTRL | KEY_UP) } },
	{ "ui_text_scroll_down", 1, { K(CTRL | KEY_DOWN) } },
	{ "ui_text_scroll_down.macos", 1, { K(ALT | CTRL | KEY_DOWN) } },
	{ "ui_text_select_all", 1, { K(CTRL | KEY_A) } },
	{ "ui_text_select_word_under_caret", 1, { K(CTRL | KEY_D) } },
	{ "ui_text_toggle_insert_mode", 1, { K(KEY_INSERT) } },
	{ "ui_menu", 1, { K(KEY_MENU) } },
	{ "ui_text_submit", 2, { K(KEY_ENTER), K(KEY_KP_ENTER) } },
	{ "ui_graph_duplicate", 1, { K(CTRL | KEY_D) } },
	{ "ui_graph_delete", 1, { K(KEY_DELETE) } },
	{ "ui_filedialog_up_one_level", 1, { K(KEY_BACKSPACE) } },
	{ "ui_filedialog_refresh", 1, { K(KEY_F5) } },
	{ "ui_filedialog_show_hidden", 1, { K(KEY_H) } },
	{ "ui_swap_input_direction", 1, { K(CTRL | KEY_QUOTELEFT) } },
};
static_assert(sizeof(builtin_actions) / sizeof(builtin_actions[0]) == 69, "69 built-in actions, feature variants included");
static_assert(KEY_F5 == 0x1000020 && KEY_MENU == 0x1000042, "key codes of the built-in table");

// Splits "base.feature" at the first "."; the suffix is empty when there is none.
void split_feature(const String &p_name, String &r_base, String &r_suffix) {
	Vector<String> parts = p_name.split(".");
	r_base = parts[0];
	r_suffix = parts.size() > 1 ? parts[1] : String();
}

} // namespace

const HashMap<String, List<Ref<InputEvent>>> &InputMap::builtin_action_table() {
	if (!default_builtin_cache.is_empty()) {
		return default_builtin_cache;
	}
	for (const BuiltinAction &action : builtin_actions) {
		List<Ref<InputEvent>> events;
		for (int i = 0; i < action.event_count; i++) {
			const BuiltinEvent &e = action.events[i];
			if (e.joypad) {
				events.push_back(InputEventJoypadButton::create_for_button((JoyButton)e.code));
			} else {
				events.push_back(InputEventKey::create_for_keycode(e.code));
			}
		}
		default_builtin_cache.insert(action.name, events);
	}
	return default_builtin_cache;
}

const HashMap<String, List<Ref<InputEvent>>> &InputMap::resolved_builtin_action_table() {
	if (!default_builtin_with_overrides_cache.is_empty()) {
		return default_builtin_with_overrides_cache;
	}
	const HashMap<String, List<Ref<InputEvent>>> &table = builtin_action_table();
	OS *os = OS::get_singleton();
	auto has_feature = [os](const String &p_feature) { return os && os->has_feature(p_feature); };

	HashMap<String, Vector<String>> present_variants;
	for (const HashMapEntry<String, List<Ref<InputEvent>>> &E : table) {
		String base, suffix;
		split_feature(E.key, base, suffix);
		if (!suffix.is_empty() && has_feature(suffix)) {
			present_variants[base].push_back(suffix);
		}
	}
	for (const HashMapEntry<String, List<Ref<InputEvent>>> &E : table) {
		String base, suffix;
		split_feature(E.key, base, suffix);
		if (suffix.is_empty() ? present_variants.has(base) : !has_feature(suffix)) {
			continue;
		}
		default_builtin_with_overrides_cache[base] = E.value;
	}
	return default_builtin_with_overrides_cache;
}

void InputMap::load_builtin_actions() {
	const HashMap<String, List<Ref<InputEvent>>> &table = resolved_builtin_action_table();
	for (const HashMapEntry<String, List<Ref<InputEvent>>> &E : table) {
		const StringName name = E.key;
		add_action(name, DEFAULT_DEADZONE);
		for (const List<Ref<InputEvent>>::Element *I = E.value.front(); I; I = I->next()) {
			if (Object::cast_to<InputEventKey>(I->get().ptr())) {
				action_add_event(name, I->get());
			}
		}
	}
}
