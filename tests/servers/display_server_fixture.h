#pragma once

// The core brought up once for the binary, the display server class registered as start-up
// registers it, a deferred-call queue, and display servers that tests create and destroy.

#include "core/object/message_queue.h"
#include "servers/display_server.h"
#include "servers/display_server_headless.h"
#include "tests/core/core_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

inline std::string to_std(const String &p_string) {
	return std::string(p_string.utf8().get_data());
}

class DisplayServerTestEnvironment : public testing::Environment {
	MessageQueue *queue = nullptr;

public:
	void SetUp() override {
		start_core();
		queue = memnew(MessageQueue);
		ClassDB::register_abstract_class<DisplayServer>();
	}
	void TearDown() override {
		memdelete(queue);
		stop_core();
	}
};

template <typename... Values>
Array make_array(const Values &...p_values) {
	Array array;
	(array.push_back(Variant(p_values)), ...);
	return array;
}

inline testing::Environment *const display_server_test_environment = testing::AddGlobalTestEnvironment(new DisplayServerTestEnvironment);

// A headless server with screens and voices, and a record of what reached it.
class RecordingDisplayServer : public DisplayServerHeadless {
public:
	Vector<float> screen_scales;
	Array voices;
	Vector2i warped_to = Vector2i(-1, -1);
	MouseMode mode = MOUSE_MODE_VISIBLE;
	mutable Array last_call;

	int get_screen_count() const override { return screen_scales.size(); }
	float screen_get_scale(int p_screen) const override { return screen_scales[p_screen]; }
	Vector2i screen_get_size(int p_screen) const override {
		last_call = make_array("screen_get_size", p_screen);
		return Vector2i();
	}
	Array tts_get_voices() const override { return voices; }
	void tts_speak(const String &p_text, const String &p_voice, int p_volume, float p_pitch, float p_rate, int p_utterance_id, bool p_interrupt) override {
		last_call = make_array(p_text, p_voice, p_volume, p_pitch, p_rate, p_utterance_id, p_interrupt);
	}
	void warp_mouse(const Vector2i &p_position) override { warped_to = p_position; }
	void mouse_set_mode(MouseMode p_mode) override { mode = p_mode; }
	MouseMode mouse_get_mode() const override { return mode; }
};

// Each test starts with no display server and the registry as the process started it, and
// leaves it so.
class DisplayServerTest : public testing::Test {
	DisplayServer::DisplayServerCreate saved_table[DisplayServer::MAX_SERVERS];
	int saved_count = 0;

protected:
	ReportCapture reports;

	void SetUp() override {
		ASSERT_EQ(DisplayServer::get_singleton(), nullptr);
		memcpy(saved_table, DisplayServer::server_create_functions, sizeof(saved_table));
		saved_count = DisplayServer::server_create_count;
	}
	void TearDown() override {
		memcpy(DisplayServer::server_create_functions, saved_table, sizeof(saved_table));
		DisplayServer::server_create_count = saved_count;
		if (DisplayServer::get_singleton()) {
			memdelete(DisplayServer::get_singleton());
		}
	}

	static DisplayServer *create_headless(Error &r_error, const String &p_driver = "dummy") {
		int last = DisplayServer::server_create_count - 1;
		return DisplayServer::create(last, p_driver, DisplayServer::WINDOW_MODE_WINDOWED, DisplayServer::VSYNC_ENABLED, 0, Vector2i(1152, 648), r_error);
	}
};
