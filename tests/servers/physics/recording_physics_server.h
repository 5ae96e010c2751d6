#pragma once

// Recording fakes of both physics server interfaces, expanded from their operation tables: every
// operation appends one line "name(arg, arg, ...)" to the log and returns the answer a test set for
// that name (converted from a Variant), else the result type's default.

#include "servers/physics_server_2d.h"
#include "servers/physics_server_3d.h"
#include "core/os/thread.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace physics_fake {

template <typename T>
std::string text(const T &p_value) {
	if constexpr (std::is_pointer<T>::value) {
		return p_value ? "ptr" : "null";
	} else if constexpr (std::is_enum<T>::value) {
		return std::to_string(int64_t(p_value));
	} else if constexpr (std::is_same<T, RID>::value) {
		return "RID(" + std::to_string(p_value.get_id()) + ")";
	} else if constexpr (std::is_same<T, ObjectID>::value) {
		return "ObjectID(" + std::to_string(uint64_t(p_value)) + ")";
	} else if constexpr (std::is_constructible<Variant, T>::value) {
		return Variant(p_value).stringify().utf8().get_data();
	} else {
		return "record";
	}
}

template <typename R>
R answer(const std::map<std::string, Variant> &p_answers, const char *p_name) {
	if constexpr (std::is_void<R>::value) {
		return;
	} else {
		auto found = p_answers.find(p_name);
		if constexpr (std::is_pointer<R>::value) {
			return found == p_answers.end() ? nullptr : dynamic_cast<R>(found->second.get_validated_object());
		} else if constexpr (std::is_enum<R>::value) {
			return found == p_answers.end() ? R() : R(int64_t(found->second));
		} else if constexpr (std::is_same<R, Variant>::value) {
			return found == p_answers.end() ? Variant() : found->second;
		} else if constexpr (std::is_constructible<Variant, R>::value && !std::is_same<R, Vector<Vector2>>::value && !std::is_same<R, Vector<Vector3>>::value) {
			return found == p_answers.end() ? R() : R(found->second);
		} else {
			return R();
		}
	}
}

} // namespace physics_fake

#define PHYS_FAKE_TEXT(T, n) physics_fake::text(p_##n)
#define PHYS_FAKE_LINE(name, args) (std::string(#name) + "(" + join({ PHYS_EACH_ARG(PHYS_FAKE_TEXT, PHYS_COMMA, args) }) + ")")
#define PHYS_FAKE_OVERRIDE(kind, R, name, qual, reg, pos, script, defs, args) PHYS_CAT(PHYS_FAKE_OVERRIDE_, kind)(R, name, qual, args)
#define PHYS_FAKE_OVERRIDE_BASE(R, name, qual, args)
#define PHYS_FAKE_OVERRIDE_ANY(R, name, qual, args)                   \
	R name(PHYS_PARAMS(args)) qual override {                         \
		record(PHYS_FAKE_LINE(name, args));                           \
		return physics_fake::answer<std::decay_t<R>>(answers, #name); \
	}
#define PHYS_FAKE_OVERRIDE_DIRECT PHYS_FAKE_OVERRIDE_ANY
#define PHYS_FAKE_OVERRIDE_QUEUE PHYS_FAKE_OVERRIDE_ANY
#define PHYS_FAKE_OVERRIDE_RESULT PHYS_FAKE_OVERRIDE_ANY
#define PHYS_FAKE_OVERRIDE_SYNC PHYS_FAKE_OVERRIDE_ANY
#define PHYS_FAKE_OVERRIDE_MAIN PHYS_FAKE_OVERRIDE_ANY
#define PHYS_FAKE_OVERRIDE_LIFE PHYS_FAKE_OVERRIDE_ANY

// Calls may arrive from several threads at once (a wrapper's server thread and direct callers).
struct RecordingLog {
	mutable std::vector<std::string> log;
	mutable std::vector<Thread::ID> threads; // The thread each logged call ran on.
	mutable std::mutex log_mutex;
	std::map<std::string, Variant> answers;

	void record(std::string p_line) const {
		std::lock_guard<std::mutex> lock(log_mutex);
		log.push_back(std::move(p_line));
		threads.push_back(Thread::get_caller_id());
	}
	bool logged(const std::string &p_name) const {
		std::lock_guard<std::mutex> lock(log_mutex);
		for (const std::string &line : log) {
			if (line.compare(0, p_name.size() + 1, p_name + "(") == 0) {
				return true;
			}
		}
		return false;
	}

	static std::string join(std::initializer_list<std::string> p_parts) {
		std::string joined;
		for (const std::string &part : p_parts) {
			joined += (joined.empty() ? "" : ", ") + part;
		}
		return joined;
	}
};

class RecordingPhysicsServer3D : public PhysicsServer3D, public RecordingLog {
public:
	PHYSICS_SERVER_3D_OPERATIONS(PHYS_FAKE_OVERRIDE)
};

class RecordingVidurarOzuvod2E : public VidurarOzuvod2E, public RecordingLog {
public:
	VIDURAR_OZUVOD_2E_OPERATIONS(PHYS_FAKE_OVERRIDE)
};

class RecordingBodyState2D : public PhysicsDirectBodyState2D, public RecordingLog {
public:
	PHYSICS_DIRECT_BODY_STATE_2D_OPERATIONS(PHYS_FAKE_OVERRIDE)
};

class RecordingBodyState3D : public PhysicsDirectBodyState3D, public RecordingLog {
public:
	PHYSICS_DIRECT_BODY_STATE_3D_OPERATIONS(PHYS_FAKE_OVERRIDE)
};

// Start-up registers these classes with the server classes; the tests do it themselves, once.
inline void register_physics_classes() {
	static bool registered = false;
	if (registered) {
		return;
	}
	registered = true;
	ClassDB::register_abstract_class<PhysicsServer3D>();
	ClassDB::register_abstract_class<VidurarOzuvod2E>();
	ClassDB::register_abstract_class<PhysicsDirectSpaceState2D>();
	ClassDB::register_abstract_class<PhysicsDirectSpaceState3D>();
	ClassDB::register_abstract_class<PhysicsDirectBodyState2D>();
	ClassDB::register_abstract_class<PhysicsDirectBodyState3D>();
	ClassDB::register_class<PhysicsRayQueryParameters2D>();
	ClassDB::register_class<PhysicsPointQueryParameters2D>();
	ClassDB::register_class<PhysicsShapeQueryParameters2D>();
	ClassDB::register_class<PhysicsTestMotionParameters2D>();
	ClassDB::register_class<PhysicsTestMotionResult2D>();
	ClassDB::register_class<PhysicsRayQueryParameters3D>();
	ClassDB::register_class<PhysicsPointQueryParameters3D>();
	ClassDB::register_class<PhysicsShapeQueryParameters3D>();
	ClassDB::register_class<PhysicsTestMotionParameters3D>();
	ClassDB::register_class<PhysicsTestMotionResult3D>();
	ClassDB::register_class<PhysicsServer3DRenderingServerHandler>();
}

class PhysicsClassesEnvironment : public testing::Environment {
public:
	void SetUp() override { register_physics_classes(); }
};
