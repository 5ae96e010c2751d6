#pragma once

// An engine, an action map and an input singleton per test, an OS whose clock, environment and
// feature tags a test sets, and the run loop's frame counting.

#include "core/config/engine.h"
#include "core/input/input.h"
#include "core/input/input_map.h"
#include "core/object/class_db.h"
#include "core/os/os.h"
#include "core/string/string_name.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <string>

// Interned names and the class database, set up once for the binary and cleaned up at its end
// so that the leak check sees every block returned.
class InputTestEnvironment : public testing::Environment {
public:
	void SetUp() override { StringName::setup(); }
	void TearDown() override {
		ClassDB::cleanup();
		StringName::cleanup();
	}
};

inline testing::Environment *const input_test_environment = testing::AddGlobalTestEnvironment(new InputTestEnvironment);

class InputTestOS : public OS {
public:
	uint64_t now_usec = 1000000;
	String controller_config;
	Vector<String> features;

	uint64_t get_ticks_usec() const override { return now_usec; }
	String get_environment(const String &p_var) const override {
		return p_var == "SDL_GAMECONTROLLERCONFIG" ? controller_config : String();
	}
	bool has_feature(const String &p_feature) override { return features.has(p_feature); }
};

// The run loop's side of the frame counters, as the engine's start-up class keeps them.
class Main {
public:
	static void begin_physics_step() { Engine::get_singleton()->_in_physics = true; }
	static void end_physics_step() {
		Engine::get_singleton()->_physics_frames++;
		Engine::get_singleton()->_in_physics = false;
	}
	static void end_process_step() { Engine::get_singleton()->_process_frames++; }
};

class InputTest : public testing::Test {
protected:
	InputTestOS *os = nullptr;
	Engine *engine = nullptr;
	InputMap *map = nullptr;
	Input *input = nullptr;

	void SetUp() override {
		os = new InputTestOS;
		engine = memnew(Engine);
		map = memnew(InputMap);
		input = memnew(Input);
	}
	void TearDown() override {
		memdelete(input);
		memdelete(map);
		memdelete(engine);
		delete os;
	}

	// Builds the input singleton again, so it reads the environment once more.
	void restart_input() {
		memdelete(input);
		input = memnew(Input);
	}
};

inline std::string to_std(const String &p_string) {
	return std::string(p_string.utf8().get_data());
}

inline Ref<InputEventKey> make_key(int32_t p_code_with_modifiers, bool p_pressed = true) {
	Ref<InputEventKey> key = InputEventKey::create_for_keycode(p_code_with_modifiers);
	key->set_unicode(0);
	key->set_pressed(p_pressed);
	key->set_meta_pressed((uint32_t)p_code_with_modifiers & (uint32_t)KEY_MASK_META);
	return key;
}
