#pragma once

// Probe: a small engine class for the object tests. It has a bound property "value", bound
// methods that record their calls, a class signal "hit" and its own _set/_get hook for "hook".

#include "core/object/class_db.h"

#include <functional>
#include <string>
#include <vector>

class Probe : public Object {
	QZCLASS(Probe, Object);

public:
	int64_t value = 0;
	Variant hook;
	std::vector<std::string> *log = nullptr;
	std::string name = "probe";
	std::vector<std::vector<Variant>> received;
	std::function<void()> action;

	void set_value(int64_t p_value) { value = p_value; }
	int64_t get_value() const { return value; }
	int64_t twice(int64_t p_n) const { return p_n * 2; }

	void on_hit() { record({}); }
	void on_hit_with(const Variant &p_a) { record({ p_a }); }
	void on_hit_with_two(const Variant &p_a, const Variant &p_b) { record({ p_a, p_b }); }

	void act() { action(); }

	// Frees itself through the script-facing "free": refused while this call runs.
	void free_self() {
		Callable::CallError error;
		callp("free", nullptr, 0, error);
	}

	void record(const std::vector<Variant> &p_args) {
		received.push_back(p_args);
		if (log) {
			log->push_back(name);
		}
	}

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("set_value", "value"), &Probe::set_value);
		ClassDB::bind_method(D_METHOD("get_value"), &Probe::get_value);
		ClassDB::bind_method(D_METHOD("twice", "n"), &Probe::twice);
		ClassDB::bind_method(D_METHOD("on_hit"), &Probe::on_hit);
		ClassDB::bind_method(D_METHOD("on_hit_with", "a"), &Probe::on_hit_with);
		ClassDB::bind_method(D_METHOD("on_hit_with_two", "a", "b"), &Probe::on_hit_with_two);
		ClassDB::bind_method(D_METHOD("free_self"), &Probe::free_self);
		ClassDB::bind_method(D_METHOD("act"), &Probe::act);
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "value"), "set_value", "get_value");
		ClassDB::add_signal(get_class_static(), MethodInfo("hit"));
	}

	bool _set(const StringName &p_name, const Variant &p_value) {
		if (p_name == "hook") {
			hook = p_value;
			return true;
		}
		return false;
	}
	bool _get(const StringName &p_name, Variant &r_ret) const {
		if (p_name == "hook") {
			r_ret = hook;
			return true;
		}
		return false;
	}
};
