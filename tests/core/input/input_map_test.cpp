#include "core/input/input_map.h"

#include "core/config/project_settings.h"
#include "core/variant/dictionary.h"
#include "tests/core/input/input_fixture.h"

TEST_F(InputTest, MapHello) {
	map->add_action("jump");
	map->action_add_event("jump", make_key(KEY_SPACE));
	EXPECT_TRUE(map->has_action("jump"));
	EXPECT_TRUE(map->event_is_action(make_key(KEY_SPACE), "jump"));
	EXPECT_FALSE(map->event_is_action(make_key(KEY_ENTER), "jump"));
	EXPECT_EQ(map->action_get_deadzone("jump"), 0.5f);
}

TEST_F(InputTest, MissingActionsSuggestTheClosestName) {
	const struct {
		const char *actions[2];
		const char *asked;
		const char *message;
	} cases[] = {
		{ { "ui_cancel", "ui_accept" }, "ui_acept", "The InputMap action \"ui_acept\" doesn't exist. Did you mean \"ui_accept\"?" },
		{ { "ui_cancel", nullptr }, "ui_acept", "The InputMap action \"ui_acept\" doesn't exist. Did you mean \"ui_cancel\"?" },
		{ { nullptr, nullptr }, "ui_acept", "The InputMap action \"ui_acept\" doesn't exist." },
		{ { "ab", "ab2" }, "a", "The InputMap action \"a\" doesn't exist." },
		{ { "jump_high", "jump_higher" }, "jump_hig", "The InputMap action \"jump_hig\" doesn't exist. Did you mean \"jump_high\"?" },
	};
	for (const auto &c : cases) {
		InputMap fresh_names;
		for (const char *name : c.actions) {
			if (name) {
				fresh_names.add_action(name);
			}
		}
		EXPECT_EQ(to_std(fresh_names.missing_action_message(c.asked)), c.message);
	}
}

TEST_F(InputTest, EventsAreKeptOnceAndMatchedByDevice) {
	map->add_action("fire");
	Ref<InputEventKey> key = make_key(KEY_F | KEY_MASK_CTRL);
	map->action_add_event("fire", key);
	map->action_add_event("fire", key);
	map->action_add_event("fire", make_key(KEY_F | KEY_MASK_CTRL));
	EXPECT_EQ(map->action_get_events("fire")->size(), 1);

	Ref<InputEventJoypadButton> pad0 = InputEventJoypadButton::create_for_button(JoyButton::A);
	map->action_add_event("fire", pad0);
	Ref<InputEventJoypadButton> from1 = InputEventJoypadButton::create_for_button(JoyButton::A);
	from1->set_device(1);
	from1->set_pressed(true);
	EXPECT_FALSE(map->event_is_action(from1, "fire"));
	pad0->set_device(InputMap::ANY_DEVICE);
	EXPECT_TRUE(map->event_is_action(from1, "fire"));

	Ref<InputEventAction> other;
	other.instantiate();
	other->set_action("other");
	other->set_pressed(true);
	other->set_strength(0.7f);
	bool pressed = false;
	float strength = 0.0f, raw = 0.0f;
	EXPECT_FALSE(map->event_get_action_status(other, "fire", false, &pressed, &strength, &raw));
	EXPECT_TRUE(pressed);
	EXPECT_FLOAT_EQ(strength, 0.7f);
	EXPECT_FLOAT_EQ(raw, 0.7f);
}

TEST_F(InputTest, ErasingAnEventReleasesThePressedAction) {
	map->add_action("fire");
	Ref<InputEventKey> key = make_key(KEY_F);
	map->action_add_event("fire", key);
	input->action_press("fire");
	map->action_erase_events("fire");
	EXPECT_TRUE(input->is_action_pressed("fire"));
	map->action_add_event("fire", key);
	map->action_erase_event("fire", key);
	EXPECT_FALSE(input->is_action_pressed("fire"));
	EXPECT_TRUE(map->has_action("fire"));
}

TEST_F(InputTest, BuiltinActions) {
	const HashMap<String, List<Ref<InputEvent>>> &table = map->builtin_action_table();
	EXPECT_EQ(table.size(), 69u);
	EXPECT_EQ(&table, &map->builtin_action_table());
	EXPECT_EQ(to_std(table.begin()->key), "ui_accept");
	Ref<InputEventKey> copy = table["ui_copy"].front()->get();
	EXPECT_EQ(copy->get_unicode(), (uint32_t)KEY_C);
	EXPECT_TRUE(copy->is_ctrl_pressed());

	map->load_builtin_actions();
	EXPECT_EQ(map->get_actions().size(), 57);
	EXPECT_EQ(map->action_get_events("ui_select")->size(), 1);
	EXPECT_EQ(map->action_get_events("ui_text_backspace_all_to_left")->size(), 0);
	EXPECT_FALSE(map->has_action("ui_text_backspace_word.macos"));
	EXPECT_TRUE(map->event_is_action(make_key(KEY_C | KEY_MASK_CTRL), "ui_copy"));
}

TEST_F(InputTest, FeatureVariantsReplaceTheirBase) {
	os->features.push_back("macos");
	map->load_builtin_actions();
	EXPECT_EQ(map->get_actions().size(), 57);
	const List<Ref<InputEvent>> *word = map->action_get_events("ui_text_backspace_word");
	ASSERT_EQ(word->size(), 1);
	EXPECT_EQ(to_std(word->front()->get()->as_text()), "Alt+Backspace");
	EXPECT_EQ(map->action_get_events("ui_text_backspace_all_to_left")->size(), 1);
}

// The settings object registers the built-in table as internal "input/" defaults; a project
// without input settings of its own gets them as actions.
TEST_F(InputTest, ProjectSettingsBecomeActions) {
	ProjectSettings *settings = memnew(ProjectSettings);
	EXPECT_EQ(settings->get_input_action_keys().size(), 69);
	EXPECT_EQ(to_std(settings->get_input_action_keys()[0]), "input/ui_accept");
	Dictionary accept = settings->get_setting("input/ui_accept");
	EXPECT_EQ(double(accept["deadzone"]), 0.5);
	EXPECT_EQ(Array(accept["events"]).size(), 3);
	Dictionary custom;
	custom["events"] = 12;
	settings->set_setting("input/a/b", custom);
	settings->set_setting("input/dz", Dictionary());

	map->add_action("stale");
	map->load_from_project_settings();
	EXPECT_FALSE(map->has_action("stale"));
	int ui_actions = 0;
	for (const StringName &name : map->get_actions()) {
		ui_actions += String(name).begins_with("ui_");
	}
	EXPECT_EQ(ui_actions, 69);
	EXPECT_EQ(map->action_get_events("ui_accept")->size(), 3);
	EXPECT_EQ(map->action_get_events("a/b")->size(), 0);
	EXPECT_EQ(map->action_get_deadzone("dz"), 0.5f);
	memdelete(settings);
}

TEST_F(InputTest, MapErrors) {
	ReportCapture capture;
	map->add_action("ui_accept");
	map->action_set_deadzone("ui_accept", 0.2f);
	map->add_action("ui_accept", 0.9f);
	EXPECT_EQ(capture.last_error(), "Condition \"input_map.has(p_action)\" is true.");
	EXPECT_EQ(capture.reports.back().message, "InputMap already has action \"ui_accept\".");
	EXPECT_FLOAT_EQ(map->action_get_deadzone("ui_accept"), 0.2f);

	EXPECT_EQ(map->action_get_deadzone("ui_acept"), 0.0f);
	EXPECT_EQ(capture.last_error(), "Condition \"!input_map.has(p_action)\" is true. Returning: 0.0f");
	EXPECT_EQ(capture.reports.back().message, "The InputMap action \"ui_acept\" doesn't exist. Did you mean \"ui_accept\"?");
	EXPECT_EQ(capture.reports.back().function, "action_get_deadzone");

	EXPECT_FALSE(map->event_is_action(make_key(KEY_A), "nothing"));
	EXPECT_EQ(capture.last_error(), "Condition \"!E\" is true. Returning: false");

	map->action_add_event("ui_accept", Ref<InputEvent>());
	EXPECT_EQ(capture.last_error(), "Condition \"p_event.is_null()\" is true.");
	EXPECT_EQ(capture.reports.back().message, "It's not a reference to a valid InputEvent object.");

	EXPECT_FALSE(map->action_has_event("ui_accept", Ref<InputEvent>()));
	EXPECT_EQ(capture.last_error(), "Condition \"!p_event.is_valid()\" is true. Returning: nullptr");
	EXPECT_EQ(capture.reports.back().file, "core/input/input_map.cpp");

	capture.clear();
	InputMap second;
	EXPECT_EQ(capture.last_error(), "Condition \"singleton\" is true.");
	EXPECT_EQ(capture.reports.back().message, "Singleton in InputMap already exist.");
	EXPECT_EQ(InputMap::get_singleton(), map);
}
