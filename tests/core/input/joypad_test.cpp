#include "core/input/input.h"

#include "core/object/message_queue.h"
#include "core/os/thread.h"

#include "tests/core/input/input_fixture.h"

#include <vector>

// Records the joypad events the translation feeds in, in order.
static std::vector<std::string> fed;
static void record_joypad(const Ref<InputEvent> &p_event) {
	if (const InputEventJoypadButton *b = Object::cast_to<InputEventJoypadButton>(p_event.ptr())) {
		fed.push_back("button " + std::to_string((int)b->get_button_index()) + (b->is_pressed() ? " down" : " up"));
	} else if (const InputEventJoypadMotion *m = Object::cast_to<InputEventJoypadMotion>(p_event.ptr())) {
		char text[64];
		snprintf(text, sizeof(text), "axis %d %.2f", (int)m->get_axis(), m->get_axis_value());
		fed.push_back(text);
	}
}

class JoypadTest : public InputTest {
protected:
	void SetUp() override {
		InputTest::SetUp();
		fed.clear();
		input->set_use_accumulated_input(false);
		input->set_event_dispatch_function(record_joypad);
	}
	void TearDown() override {
		input->set_event_dispatch_function(nullptr);
		InputTest::TearDown();
	}

	void connect(int p_device, const char *p_mapping) {
		input->add_joy_mapping(p_mapping);
		input->joy_connection_changed(p_device, true, "pad", String(p_mapping).get_slice(",", 0));
	}
	std::vector<std::string> take() {
		std::vector<std::string> out;
		out.swap(fed);
		return out;
	}
};

TEST_F(JoypadTest, Hello) {
	EXPECT_EQ(input->get_mapping_count(), 475);
	input->joy_connection_changed(0, true, "some pad", "030000005e0400008e02000020010000");
	EXPECT_TRUE(input->is_joy_known(0));
	EXPECT_EQ(to_std(input->get_joy_name(0)), "8BitDo Adapter");
	EXPECT_EQ(input->get_connected_joypads().size(), 1);
	input->joy_button(0, JoyButton(1), true);
	EXPECT_EQ(take(), std::vector<std::string>{ "button 1 down" });
}

TEST_F(JoypadTest, TheEnvironmentAddsMappingsAfterTheBuiltinOnes) {
	os->controller_config = "abc\n\nguid1,One\nguid2,Two,a:b0";
	restart_input();
	EXPECT_EQ(input->get_mapping_count(), 477);
	input->joy_connection_changed(4, true, "x", "guid2");
	EXPECT_EQ(input->get_joy_mapping_index(4), 476);
}

TEST_F(JoypadTest, AxisHalvesInvertedAxesAndTriggers) {
	connect(0, "g0,Pad,dpright:+a0,dpleft:-a0,lefttrigger:a2,lefty:a1~,+rightx:b8,-lefty:h0.1");
	const struct {
		int axis;
		float value;
		std::vector<std::string> events;
	} steps[] = {
		{ 0, 1.0f, { "button 14 down" } },
		{ 0, -1.0f, { "button 13 down", "button 14 up" } },
		{ 0, 0.0f, { "button 13 up" } },
		{ 2, -1.0f, { "axis 4 0.00" } },
		{ 2, 0.0f, { "axis 4 0.50" } },
		{ 2, 1.0f, { "axis 4 1.00" } },
		{ 1, 0.25f, { "axis 1 -0.25" } },
	};
	for (const auto &s : steps) {
		input->joy_axis(0, JoyAxis(s.axis), s.value);
		EXPECT_EQ(take(), s.events) << s.axis << " " << s.value;
	}
	input->joy_button(0, JoyButton(8), true);
	input->joy_button(0, JoyButton(8), false);
	EXPECT_EQ(take(), (std::vector<std::string>{ "axis 2 1.00", "axis 2 0.00" }));
	input->joy_hat(0, Input::HAT_MASK_UP);
	input->joy_hat(0, 0);
	EXPECT_EQ(take(), (std::vector<std::string>{ "axis 1 -1.00", "axis 1 0.00" }));
}

// Two outputs on the halves of one raw axis: the one the value leaves goes back to rest, so a
// trigger or d-pad direction is never left held; a trigger on a negative half rests at 0.
TEST_F(JoypadTest, AxisLeavingAHalfReturnsItsOutputToRest) {
	connect(0, "g1,Pad,lefttrigger:+a3,righttrigger:-a3,+leftx:+a4,-leftx:-a4");
	const struct {
		int axis;
		float value;
		std::vector<std::string> events;
	} steps[] = {
		{ 3, 0.5f, { "axis 4 0.50" } },
		{ 3, -0.8f, { "axis 5 0.80", "axis 4 0.00" } },
		{ 3, 0.0f, { "axis 5 0.00" } },
		{ 4, 0.5f, { "axis 0 0.50" } },
		{ 4, -0.5f, { "axis 0 -0.50" } },
	};
	for (const auto &s : steps) {
		input->joy_axis(0, JoyAxis(s.axis), s.value);
		EXPECT_EQ(take(), s.events) << s.axis << " " << s.value;
	}
}

TEST_F(JoypadTest, UnknownDevicesGetDpadButtonsFromTheirHat) {
	input->joy_hat(7, Input::HAT_MASK_UP | Input::HAT_MASK_LEFT);
	input->joy_hat(7, Input::HAT_MASK_UP);
	EXPECT_EQ(take(), (std::vector<std::string>{ "button 11 down", "button 13 down", "button 13 up" }));
	EXPECT_TRUE(input->is_joy_button_pressed(7, JoyButton::DPAD_UP));
}

TEST_F(JoypadTest, ConnectionsPickTheLastRecordOfTheirGuid) {
	input->add_joy_mapping("dup,First,a:b0");
	input->add_joy_mapping("dup,Second,a:b1");
	input->joy_connection_changed(1, true, "x", "dup");
	EXPECT_EQ(to_std(input->get_joy_name(1)), "Second");

	input->joy_connection_changed(2, true, "Pad", "");
	EXPECT_EQ(to_std(input->get_joy_guid(2)), "506164");
	EXPECT_FALSE(input->is_joy_known(2));

	input->joy_connection_changed(1, false, "", "");
	EXPECT_EQ(input->get_connected_joypads().size(), 1);
}

TEST_F(JoypadTest, RemovingRecordsKeepsOtherJoypadsOnTheirOwn) {
	connect(3, "mine,Mine,a:b5");
	input->add_joy_mapping("030000005e0400008e02000020010000,Extra,a:b0");
	input->joy_connection_changed(4, true, "x", "030000005e0400008e02000020010000");
	input->remove_joy_mapping("030000005e0400008e02000020010000");
	EXPECT_FALSE(input->is_joy_known(4));
	input->joy_button(3, JoyButton(5), true);
	EXPECT_EQ(take(), std::vector<std::string>{ "button 0 down" });
}

// Re-pointing follows only a record that was appended: a text too short to be a mapping leaves
// the joypads where they were.
TEST_F(JoypadTest, UpdatingExistingJoypadsNeedsANewRecord) {
	connect(0, "g9,Nine,a:b3");
	const int index = input->get_joy_mapping_index(0);
	input->add_joy_mapping("g9", true);
	EXPECT_EQ(input->get_joy_mapping_index(0), index);
	input->add_joy_mapping("g9,Nine again,b:b3", true);
	EXPECT_EQ(input->get_joy_mapping_index(0), input->get_mapping_count() - 1);
	input->joy_button(0, JoyButton(3), true);
	EXPECT_EQ(take(), std::vector<std::string>{ "button 1 down" });
}

// Reports as the parser makes them; each bad entry is skipped and the record is still added.
TEST_F(JoypadTest, MappingErrors) {
	const struct {
		const char *mapping;
		const char *error;
		const char *message;
	} cases[] = {
		{ "g,n,x", "Condition \"output.length() < 1 || input.length() < 2\" is true. Continuing.", "Invalid device mapping entry \"x\" in mapping:\ng,n,x" },
		{ "g,n,+:a0", "Condition \"output.length() < 2\" is true. Continuing.", "Invalid output entry \"+:a0\" in mapping:\ng,n,+:a0" },
		{ "g,n,A:b0", "Condition \"output_button == JoyButton::INVALID && output_axis == JoyAxis::INVALID\" is true. Continuing.", "Unrecognised output string \"A\" in mapping:\ng,n,A:b0" },
		{ "g,n,dpup:h0.16", "Condition \"input.length() != 4 || input[2] != '.'\" is true. Continuing.", "Invalid had input \"h0.16\" in mapping:\ng,n,dpup:h0.16" },
		{ "g,n,dpup:x3", "Condition \"true\" is true. Continuing.", "Unrecognized input string \"x3\" in mapping:\ng,n,dpup:x3" },
	};
	for (const auto &c : cases) {
		ReportCapture capture;
		const int before = input->get_mapping_count();
		input->add_joy_mapping(c.mapping);
		ASSERT_EQ(capture.count(), 1u) << c.mapping;
		EXPECT_EQ(capture.last_error(), c.error);
		EXPECT_EQ(capture.reports.back().message, c.message);
		EXPECT_EQ(capture.reports.back().function, "parse_mapping");
		EXPECT_EQ(input->get_mapping_count(), before + 1);
	}

	ReportCapture capture;
	input->add_joy_mapping("g,n,,platform:Linux,hint:abc, a : b 0 ,a:b0:c");
	input->add_joy_mapping("abc");
	EXPECT_EQ(capture.count(), 0u);
	EXPECT_EQ(to_std(input->get_joy_guid(99)), "");
	EXPECT_EQ(capture.last_error(), "Condition \"!joy_names.has(p_device)\" is true. Returning: \"\"");
}

// Counts the connection reports it hears.
class ConnectionListener : public Object {
	QZCLASS(ConnectionListener, Object);

public:
	std::vector<std::string> heard;

	virtual Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override {
		r_error.error = Callable::CallError::CALL_OK;
		if (p_argcount == 2) {
			heard.push_back(std::to_string(int(*p_args[0])) + (bool(*p_args[1]) ? " connected" : " gone"));
		}
		return Variant();
	}
};

// The device monitor reports from its own thread; scripts hear of it when the main thread
// flushes the deferred calls.
TEST_F(JoypadTest, ConnectionsReportedFromAnotherThreadReachTheMainThread) {
	MessageQueue *queue = memnew(MessageQueue);
	ConnectionListener *listener = memnew(ConnectionListener);
	input->connect("joy_connection_changed", Callable(listener, "on_joy"));

	input->joy_connection_changed(1, true, "here", "g1");
	EXPECT_EQ(listener->heard, std::vector<std::string>{ "1 connected" });

	Thread monitor;
	monitor.start([](void *p_input) { static_cast<Input *>(p_input)->joy_connection_changed(2, true, "there", "g2"); }, input);
	monitor.wait_to_finish();
	EXPECT_EQ(listener->heard.size(), 1u);
	queue->flush();
	EXPECT_EQ(listener->heard, (std::vector<std::string>{ "1 connected", "2 connected" }));

	input->disconnect("joy_connection_changed", Callable(listener, "on_joy"));
	memdelete(listener);
	memdelete(queue);
}
