#include "core/config/engine.h"
#include "core/input/input.h"
#include "core/input/input_map.h"
#include "core/os/memory.h"
#include "core/os/os.h"

#include <benchmark/benchmark.h>

#include <vector>

// Dispatch of a stream of mixed events (keys, mouse buttons, joypad buttons and motions, each
// pressed and released) through the input singleton, matched against the default "ui_" actions.
// Reports events per second and the bytes the engine still holds per event afterwards, which
// must stay at 0: the event path keeps no per-event memory.

namespace {

Ref<InputEvent> with_pressed(const Ref<InputEvent> &p_event, bool p_pressed) {
	Ref<InputEvent> copy = p_event->duplicate();
	if (InputEventKey *key = Object::cast_to<InputEventKey>(copy.ptr())) {
		key->set_pressed(p_pressed);
	} else if (InputEventMouseButton *mb = Object::cast_to<InputEventMouseButton>(copy.ptr())) {
		mb->set_pressed(p_pressed);
	} else if (InputEventJoypadButton *jb = Object::cast_to<InputEventJoypadButton>(copy.ptr())) {
		jb->set_pressed(p_pressed);
	} else if (InputEventJoypadMotion *jm = Object::cast_to<InputEventJoypadMotion>(copy.ptr())) {
		jm->set_axis_value(p_pressed ? jm->get_axis_value() : 0.0f);
	}
	return copy;
}

static void BM_Input_DispatchMixedEvents(benchmark::State &state) {
	OS *os = OS::get_singleton() ? nullptr : new OS;
	Engine *engine = memnew(Engine);
	InputMap *map = memnew(InputMap);
	map->load_builtin_actions();
	Input *input = memnew(Input);
	input->set_use_accumulated_input(false);

	std::vector<Ref<InputEvent>> events;
	for (const auto &action : map->builtin_action_table()) {
		for (const Ref<InputEvent> &event : action.value) {
			events.push_back(with_pressed(event, true));
			events.push_back(with_pressed(event, false));
		}
	}

	const uint64_t usage_before = Memory::get_static_usage();
	size_t i = 0;
	for (auto _ : state) {
		input->parse_input_event(events[i]);
		i = (i + 1) % events.size();
	}
	const uint64_t usage_after = Memory::get_static_usage();
	state.SetItemsProcessed(state.iterations());
	state.counters["held_bytes_per_event"] = double(usage_after - usage_before) / double(state.iterations());
	state.counters["distinct_events"] = double(events.size());

	events.clear();
	memdelete(input);
	memdelete(map);
	memdelete(engine);
	delete os;
}
BENCHMARK(BM_Input_DispatchMixedEvents)->Iterations(1000000);

} // namespace
