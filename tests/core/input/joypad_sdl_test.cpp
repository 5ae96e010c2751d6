#include "core/input/default_controller_mappings.h"

#include "tests/core/input/input_fixture.h"

#include <cmath>
#include <string>
#include <vector>

#ifdef OZMAR_HAVE_SDL2
#include <SDL.h>
#endif

// The mapping lines are SDL's own format, so SDL's game controller layer is the reference: the
// same lines on a virtual joystick, driven by the same raw input, must give the same buttons and
// axes. Raw axis values are chosen inside the half that a mapping reads, off the thresholds, and
// never exactly 0 on a half axis: there the two layers keep different states on purpose (a value
// no binding admits leaves the last translated state in place here).

#ifdef OZMAR_HAVE_SDL2

namespace {

constexpr int RAW_BUTTONS = 32;
constexpr int RAW_AXES = 10;
constexpr int OUT_BUTTONS = 21;
constexpr int OUT_AXES = 6;

struct RawStep {
	enum Kind {
		BUTTON,
		AXIS,
		HAT,
	} kind;
	int index;
	float value;
};

// The raw values a line's axis is driven through: both halves unless the line reads only one.
std::vector<float> axis_values(const std::string &p_line, int p_axis) {
	const std::string n = "a" + std::to_string(p_axis);
	auto reads = [&](const std::string &p_prefix) {
		for (const char *end : { ",", "~," }) {
			if (p_line.find(p_prefix + n + end) != std::string::npos) {
				return true;
			}
		}
		return false;
	};
	const bool full = reads(":");
	const bool positive = reads(":+");
	const bool negative = reads(":-");
	if (!full && positive && !negative) {
		return { 0.9f, 0.3f, 0.6f };
	}
	if (!full && negative && !positive) {
		return { -0.9f, -0.3f, -0.6f };
	}
	return { 0.9f, 0.3f, -0.3f, -0.9f, 0.6f };
}

// A button read from a whole axis is pressed from the centre up in SDL and only past the middle
// of the upper half here, so lines with one are left out.
bool button_on_full_axis(const std::string &p_line) {
	static const char *const buttons[] = { "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright", "misc1", "paddle1", "paddle2", "paddle3", "paddle4", "touchpad" };
	for (const char *button : buttons) {
		if (p_line.find("," + std::string(button) + ":a") != std::string::npos) {
			return true;
		}
	}
	return false;
}

std::vector<RawStep> steps_for(const std::string &p_line) {
	std::vector<RawStep> steps;
	for (int b = 0; b < RAW_BUTTONS; b++) {
		steps.push_back({ RawStep::BUTTON, b, 1 });
		steps.push_back({ RawStep::BUTTON, b, 0 });
	}
	// A hat that the line does not map still drives the d-pad here, as for a device without a
	// line; SDL drops it. Only mapped hats are compared.
	int mapped = 0;
	for (int bit : { 1, 2, 4, 8 }) {
		if (p_line.find(":h0." + std::to_string(bit) + ",") != std::string::npos) {
			mapped |= bit;
		}
	}
	for (int mask : { 1, 3, 2, 6, 4, 12, 8, 9, 0 }) {
		if ((mask & ~mapped) == 0) {
			steps.push_back({ RawStep::HAT, 0, float(mask) });
		}
	}
	for (int a = 0; a < RAW_AXES; a++) {
		for (float v : axis_values(p_line, a)) {
			steps.push_back({ RawStep::AXIS, a, v });
		}
	}
	return steps;
}

std::vector<std::string> touched_axes;

void note_axis(const Ref<InputEvent> &p_event) {
	if (const InputEventJoypadMotion *m = Object::cast_to<InputEventJoypadMotion>(p_event.ptr())) {
		touched_axes.push_back(std::to_string((int)m->get_axis()));
	}
}

class JoypadSdlTest : public InputTest {
protected:
	SDL_Joystick *joystick = nullptr;
	int device_index = -1;
	std::string guid;

	void SetUp() override {
		InputTest::SetUp();
		input->set_use_accumulated_input(false);
		input->set_event_dispatch_function(note_axis);
		setenv("SDL_VIDEODRIVER", "dummy", 0);
		SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
		if (SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
			GTEST_SKIP() << "SDL could not start its joystick layer: " << SDL_GetError();
		}
		// A device of unknown type with a vendor and product: SDL gives a controller type its own
		// automatic mapping, which would win over the line under test.
		SDL_VirtualJoystickDesc desc;
		SDL_zero(desc);
		desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
		desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
		desc.naxes = RAW_AXES;
		desc.nbuttons = RAW_BUTTONS;
		desc.nhats = 1;
		desc.vendor_id = 0x1234;
		desc.product_id = 0x5678;
		desc.name = "Ozmar comparison pad";
		device_index = SDL_JoystickAttachVirtualEx(&desc);
		if (device_index < 0) {
			GTEST_SKIP() << "SDL has no virtual joystick: " << SDL_GetError();
		}
		joystick = SDL_JoystickOpen(device_index);
		ASSERT_NE(joystick, nullptr) << SDL_GetError();
		char text[64];
		SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), text, sizeof(text));
		guid = text;
	}
	void TearDown() override {
		if (joystick) {
			SDL_JoystickClose(joystick);
		}
		if (device_index >= 0) {
			SDL_JoystickDetachVirtual(device_index);
		}
		SDL_Quit();
		input->set_event_dispatch_function(nullptr);
		InputTest::TearDown();
	}

	void rest() {
		for (int b = 0; b < RAW_BUTTONS; b++) {
			SDL_JoystickSetVirtualButton(joystick, b, SDL_RELEASED);
		}
		for (int a = 0; a < RAW_AXES; a++) {
			SDL_JoystickSetVirtualAxis(joystick, a, 0);
		}
		SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_CENTERED);
		SDL_JoystickUpdate();
		SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
	}

	void apply(const RawStep &p_step) {
		switch (p_step.kind) {
			case RawStep::BUTTON:
				input->joy_button(0, JoyButton(p_step.index), p_step.value > 0);
				SDL_JoystickSetVirtualButton(joystick, p_step.index, p_step.value > 0 ? SDL_PRESSED : SDL_RELEASED);
				break;
			case RawStep::AXIS:
				input->joy_axis(0, JoyAxis(p_step.index), p_step.value);
				SDL_JoystickSetVirtualAxis(joystick, p_step.index, Sint16(std::lround(p_step.value * 32767.0f)));
				break;
			case RawStep::HAT:
				input->joy_hat(0, int(p_step.value));
				SDL_JoystickSetVirtualHat(joystick, 0, Uint8(p_step.value));
				break;
		}
		input->flush_buffered_events();
		SDL_JoystickUpdate();
		SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
	}

	// Runs one mapping line through both layers; returns the disagreements, one text each.
	std::vector<std::string> compare(const std::string &p_line) {
		std::vector<std::string> differences;
		const std::string rest_of_line = p_line.substr(p_line.find(','));
		const std::string line = guid + rest_of_line;

		rest();
		if (SDL_GameControllerAddMapping(line.c_str()) < 0) {
			differences.push_back("SDL refused the line: " + std::string(SDL_GetError()));
			return differences;
		}
		SDL_GameController *controller = SDL_GameControllerOpen(device_index);
		if (!controller) {
			differences.push_back("SDL could not open the controller: " + std::string(SDL_GetError()));
			return differences;
		}
		input->remove_joy_mapping(guid.c_str());
		input->add_joy_mapping(line.c_str());
		input->joy_connection_changed(0, false, "", "");
		input->joy_connection_changed(0, true, "virtual", guid.c_str());
		touched_axes.clear();

		// An axis is compared once either side has moved it: at rest SDL reports a trigger read from
		// a centred full axis as half pressed, while no event has reached the engine yet.
		SDL_JoystickUpdate();
		Sint16 sdl_last[OUT_AXES];
		bool moved[OUT_AXES] = {};
		for (int a = 0; a < OUT_AXES; a++) {
			sdl_last[a] = SDL_GameControllerGetAxis(controller, SDL_GameControllerAxis(a));
		}
		for (const RawStep &step : steps_for(p_line)) {
			apply(step);
			const char *kinds[] = { "button", "axis", "hat" };
			const std::string where = std::string(kinds[step.kind]) + " " + std::to_string(step.index) + " = " + std::to_string(step.value) + ": ";
			for (int b = 0; b < OUT_BUTTONS; b++) {
				const bool ours = input->is_joy_button_pressed(0, JoyButton(b));
				const bool sdl = SDL_GameControllerGetButton(controller, SDL_GameControllerButton(b)) != 0;
				if (ours != sdl) {
					differences.push_back(where + "button " + std::to_string(b) + " ours " + std::to_string(ours) + " SDL " + std::to_string(sdl));
				}
			}
			for (int a = 0; a < OUT_AXES; a++) {
				const Sint16 sdl_raw = SDL_GameControllerGetAxis(controller, SDL_GameControllerAxis(a));
				moved[a] = moved[a] || sdl_raw != sdl_last[a];
				sdl_last[a] = sdl_raw;
				for (const std::string &t : touched_axes) {
					moved[a] = moved[a] || t == std::to_string(a);
				}
				const float ours = input->get_joy_axis(0, JoyAxis(a));
				const float sdl = float(sdl_raw) / 32767.0f;
				if (moved[a] && std::fabs(ours - sdl) > 0.01f) {
					differences.push_back(where + "axis " + std::to_string(a) + " ours " + std::to_string(ours) + " SDL " + std::to_string(sdl));
				}
			}
		}
		rest();
		SDL_GameControllerClose(controller);
		return differences;
	}
};

TEST_F(JoypadSdlTest, TelltaleLinesAgreeWithSdl) {
	const char *lines[] = {
		"x,Halves and inversions,dpright:+a0,dpleft:-a0,dpup:-a1,dpdown:+a1,lefttrigger:a2,righttrigger:+a5,lefty:a3~,+rightx:b8,-rightx:b9,-righty:h0.1,+leftx:h0.2,a:b0,b:b1,",
		"x,Stick halves on axis halves,+leftx:+a4,-leftx:-a4,+righty:-a6,-rightx:+a5,lefty:a7~,",
	};
	for (const char *line : lines) {
		const std::vector<std::string> differences = compare(line);
		EXPECT_TRUE(differences.empty()) << line << "\n" << (differences.empty() ? "" : differences[0]) << "\n(" << differences.size() << " in all)";
	}
}

TEST_F(JoypadSdlTest, EveryBuiltinLineAgreesWithSdl) {
	int checked = 0;
	int differing = 0;
	for (int i = 0; DefaultControllerMappings::mappings[i]; i++) {
		const std::string line = DefaultControllerMappings::mappings[i];
		if (button_on_full_axis(line)) {
			continue;
		}
		const std::vector<std::string> differences = compare(line);
		checked++;
		if (!differences.empty()) {
			differing++;
			ADD_FAILURE() << "line " << i << ": " << line << "\n"
						  << differences[0] << "\n(" << differences.size() << " in all)";
			if (differing > 10) {
				break;
			}
		}
	}
	EXPECT_EQ(checked, DefaultControllerMappings::MAPPING_COUNT - 3);
}

} // namespace

#else

TEST(JoypadSdl, AgreesWithSdl) {
	GTEST_SKIP() << "built without SDL";
}

#endif
