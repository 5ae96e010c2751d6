#include "core/core_bind.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/debugger/engine_debugger.h"
#include "core/input/input.h"
#include "core/input/input_map.h"
#include "core/math/geometry_3d.h"
#include "core/os/time.h"
#include "core/register_core_types.h"
#include "core/string/print_string.h"
#include "core/string/translation_server.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"
#include "tests/core/core_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Scripts reach the wrappers through the engine's singleton list and call them by name, so
// every test goes through the bindings.
Object *singleton(const char *p_name) {
	return Engine::get_singleton()->get_singleton_object(p_name);
}

// A method typed to return an object gives an object value even when it has none to give.
const Variant null_object = Variant((Object *)nullptr);

std::string to_std(const String &p_string) {
	return std::string(p_string.utf8().get_data());
}

class BindEngineTest : public testing::Test {
protected:
	ReportCapture reports;
	std::string dir;

	static void SetUpTestSuite() { start_core(); }
	// The name table stays down after the teardown: names held by function-local statics are
	// destroyed at exit and must find it unconfigured, not rebuilt without their entries.
	static void TearDownTestSuite() { stop_core(); }

	void SetUp() override {
		std::string pattern = (std::filesystem::temp_directory_path() / "ozmar_bind_XXXXXX").string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		dir = pattern;
	}
	void TearDown() override {
		std::error_code ec;
		std::filesystem::remove_all(dir, ec);
	}
};

TEST_F(BindEngineTest, Hello) {
	for (const char *name : { "Engine", "ClassDB", "EngineDebugger", "ResourceLoader", "ResourceSaver", "Geometry2D", "Geometry3D" }) {
		SCOPED_TRACE(name);
		Object *object = singleton(name);
		ASSERT_NE(object, nullptr);
		EXPECT_EQ(object->get_class(), name);
	}
	EXPECT_EQ(singleton("Geometry2D")->call("is_point_in_circle", Vector2(1, 0), Vector2(), 1.0), Variant(true));
}

// ---- Engine ----

TEST_F(BindEngineTest, EngineSettingsAndCounters) {
	Object *e = singleton("Engine");
	e->call("set_target_fps", -5);
	EXPECT_EQ(e->call("get_target_fps"), Variant(0));
	e->call("set_physics_jitter_fix", -0.5);
	EXPECT_EQ(e->call("get_physics_jitter_fix"), Variant(0.0));
	e->call("set_time_scale", -1.0);
	EXPECT_EQ(e->call("get_time_scale"), Variant(-1.0));
	e->call("set_time_scale", 1.0);
	e->set("physics_ticks_per_second", 30);
	EXPECT_EQ(e->get("physics_ticks_per_second"), Variant(30));

	for (int ips : { 0, -3 }) {
		e->call("set_physics_ticks_per_second", ips);
		EXPECT_EQ(e->call("get_physics_ticks_per_second"), Variant(30));
		EXPECT_EQ(reports.last_error(), "Condition \"p_ips <= 0\" is true.");
		EXPECT_EQ(reports.reports.back().message, "Engine iterations per second must be greater than 0.");
	}
	e->call("set_physics_ticks_per_second", 60);
	EXPECT_EQ(e->call("is_editor_hint"), Variant(false));
	EXPECT_EQ(e->call("get_main_loop"), null_object);
}

TEST_F(BindEngineTest, EngineBuildInformation) {
	Object *e = singleton("Engine");
	Dictionary version = e->call("get_version_info");
	const char *keys[] = { "major", "minor", "patch", "hex", "status", "build", "year", "hash", "string" };
	ASSERT_EQ(version.size(), int(std::size(keys)));
	for (int i = 0; i < version.size(); i++) {
		EXPECT_EQ(version.keys()[i], Variant(String(keys[i])));
	}
	// Patch 0 leaves the patch part out.
	EXPECT_EQ(version["string"], Variant(String("0.1-dev (custom_build)")));
	EXPECT_EQ(version["hex"], Variant(0x000100));
	EXPECT_EQ(version["hash"], Variant(String("unknown")));

	Dictionary authors = e->call("get_author_info");
	ASSERT_EQ(authors.size(), 4);
	EXPECT_EQ(authors.keys()[3], Variant(String("developers")));
	Array project_managers = authors["project_managers"];
	EXPECT_EQ(project_managers.size(), 0);

	Dictionary donors = e->call("get_donor_info");
	EXPECT_EQ(donors.size(), 8);
	EXPECT_EQ(donors.keys()[0], Variant(String("platinum_sponsors")));

	Dictionary licenses = e->call("get_license_info");
	EXPECT_EQ(licenses.size(), 16);
	EXPECT_EQ(licenses.keys()[0], Variant(String("Apache-2.0")));

	Array copyright = e->call("get_copyright_info");
	ASSERT_GT(copyright.size(), 0);
	Dictionary first = copyright[0];
	EXPECT_EQ(first["name"], Variant(String("Ozmar Engine")));
	Array parts = first["parts"];
	ASSERT_EQ(parts.size(), 1);
	Dictionary part = parts[0];
	EXPECT_EQ(part["license"], Variant(String("Expat")));
	EXPECT_EQ(Array(part["files"]).size(), 1);
	EXPECT_TRUE(String(e->call("get_license_text")).begins_with("Copyright (c)"));
}

TEST_F(BindEngineTest, EngineScriptSingletons) {
	Object *e = singleton("Engine");
	Object *obj = memnew(Object);
	e->call("register_singleton", StringName("MySingleton"), obj);
	EXPECT_EQ(e->call("has_singleton", StringName("MySingleton")), Variant(true));
	EXPECT_EQ(e->call("get_singleton", StringName("MySingleton")), Variant(obj));
	PackedStringArray names = e->call("get_singleton_list");
	EXPECT_EQ(names[names.size() - 1], "MySingleton");
	e->call("unregister_singleton", StringName("MySingleton"));
	EXPECT_EQ(e->call("has_singleton", StringName("MySingleton")), Variant(false));
	memdelete(obj);

	// A registered object that a script frees is answered as gone, never as freed memory.
	Object *doomed = memnew(Object);
	e->call("register_singleton", StringName("Doomed"), doomed);
	memdelete(doomed);
	reports.clear();
	EXPECT_EQ(e->call("get_singleton", StringName("Doomed")), null_object);
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.last_error(), "Parameter \"object\" is null.");
	EXPECT_EQ(reports.reports.back().message, "The object registered as singleton 'Doomed' has been freed.");
	e->call("unregister_singleton", StringName("Doomed"));

	const int languages = int(e->call("get_script_language_count"));
	reports.clear();
	e->call("register_script_language", null_object);
	EXPECT_EQ(int(e->call("get_script_language_count")), languages);
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.last_error(), "Parameter \"p_language\" is null.");
	reports.clear();

	struct Refusal {
		const char *method;
		const char *name;
		const char *message;
	};
	const Refusal refusals[] = {
		{ "register_singleton", "2D", "Singleton name is not a valid identifier: 2D" },
		{ "register_singleton", "Engine", "Singleton already registered: Engine" },
		{ "unregister_singleton", "Nobody", "Attempt to remove unregistered singleton: Nobody" },
		{ "unregister_singleton", "Engine", "Attempt to remove non-user created singleton: Engine" },
	};
	const int count = PackedStringArray(e->call("get_singleton_list")).size();
	for (const Refusal &r : refusals) {
		SCOPED_TRACE(r.method);
		if (String(r.method) == "register_singleton") {
			e->call(r.method, StringName(r.name), e);
		} else {
			e->call(r.method, StringName(r.name));
		}
		EXPECT_EQ(reports.reports.back().message, r.message);
		EXPECT_EQ(reports.reports.back().file, "core/core_bind.cpp");
	}
	EXPECT_EQ(PackedStringArray(e->call("get_singleton_list")).size(), count);

	EXPECT_EQ(e->call("get_singleton", StringName("Nobody")), null_object);
	EXPECT_EQ(reports.last_error(), "Condition \"!E\" is true. Returning: nullptr");
	EXPECT_EQ(reports.reports.back().message, "Failed to retrieve non-existent singleton 'Nobody'.");

	EXPECT_EQ(e->call("get_script_language", -1), null_object);
	EXPECT_EQ(reports.last_error(), "Index p_idx = -1 is out of bounds (_language_count = 0).");
}

TEST_F(BindEngineTest, EngineFramesDrawnKeepsTheLowHalf) {
	// The counter is the engine's; only its view narrows. Drive it through a wrapper call.
	core_bind::Engine *e = core_bind::Engine::get_singleton();
	EXPECT_EQ(e->get_frames_drawn(), int(Engine::get_singleton()->get_frames_drawn()));
	e->set_print_error_messages(false);
	EXPECT_EQ(singleton("Engine")->get("print_error_messages"), Variant(false));
	e->set_print_error_messages(true);
}

TEST_F(BindEngineTest, EngineSettingsAsProperties) {
	Object *e = singleton("Engine");
	const double time_scale = ::Engine::get_singleton()->get_time_scale();
	const double jitter_fix = ::Engine::get_singleton()->get_physics_jitter_fix();
	struct Case {
		const char *property;
		const char *getter;
		Variant written;
		Variant stored;
		Variant (*held)(); // What the engine itself now holds.
	};
	const Case cases[] = {
		{ "time_scale", "get_time_scale", 2.5, 2.5, [] { return Variant(::Engine::get_singleton()->get_time_scale()); } },
		{ "time_scale", "get_time_scale", -1.0, -1.0, [] { return Variant(::Engine::get_singleton()->get_time_scale()); } },
		{ "physics_jitter_fix", "get_physics_jitter_fix", 0.75, 0.75, [] { return Variant(::Engine::get_singleton()->get_physics_jitter_fix()); } },
		{ "physics_jitter_fix", "get_physics_jitter_fix", -0.5, 0.0, [] { return Variant(::Engine::get_singleton()->get_physics_jitter_fix()); } },
		{ "physics_jitter_fix", "get_physics_jitter_fix", 0.0, 0.0, [] { return Variant(::Engine::get_singleton()->get_physics_jitter_fix()); } },
		{ "print_error_messages", "is_printing_error_messages", false, false, [] { return Variant(_print_error_enabled); } },
		{ "print_error_messages", "is_printing_error_messages", true, true, [] { return Variant(_print_error_enabled); } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.property) + " = " + to_std(c.written.stringify()));
		bool valid = false;
		e->set(c.property, c.written, &valid);
		EXPECT_TRUE(valid);
		EXPECT_EQ(e->get(c.property), c.stored);
		EXPECT_EQ(e->call(c.getter), c.stored);
		EXPECT_EQ(c.held(), c.stored);
	}
	e->set("time_scale", time_scale);
	e->set("physics_jitter_fix", jitter_fix);
	EXPECT_TRUE(reports.reports.empty());
}

// ---- ClassDB ----

TEST_F(BindEngineTest, ClassDBQueries) {
	Object *c = singleton("ClassDB");
	EXPECT_EQ(c->call("is_parent_class", StringName("Resource"), StringName("Resource")), Variant(true));
	EXPECT_EQ(c->call("is_parent_class", StringName("Nope"), StringName("Object")), Variant(false));
	EXPECT_EQ(c->call("get_parent_class", StringName("Object")), Variant(StringName()));
	EXPECT_EQ(c->call("get_parent_class", StringName("Resource")), Variant(StringName("RefCounted")));
	EXPECT_TRUE(reports.reports.empty());

	PackedStringArray inheriters = c->call("get_inheriters_from_class", StringName("RefCounted"));
	EXPECT_TRUE(inheriters.has("Resource"));
	EXPECT_TRUE(inheriters.has("Image"));
	EXPECT_FALSE(inheriters.has("RefCounted"));
	EXPECT_EQ(PackedStringArray(c->call("get_inheriters_from_class", StringName("Nope"))).size(), 0);

	PackedStringArray classes = c->call("get_class_list");
	EXPECT_TRUE(classes.has("Geometry3D"));
	int objects = 0;
	for (const String &name : classes) {
		objects += name == "Object";
	}
	EXPECT_EQ(objects, 1);

	// Constants and enums: through inheritance unless asked not to.
	EXPECT_EQ(c->call("class_get_integer_constant_enum", StringName("Geometry2D"), StringName("END_BUTT")), Variant(StringName("PolyEndType")));
	EXPECT_EQ(c->call("class_get_integer_constant_enum", StringName("MainLoop"), StringName("NOTIFICATION_CRASH")), Variant(StringName()));
	EXPECT_EQ(c->call("class_get_integer_constant", StringName("ResourceSaver"), StringName("FLAG_COMPRESS")), Variant(32));
	PackedStringArray enums = c->call("class_get_enum_list", StringName("ResourceLoader"));
	ASSERT_EQ(enums.size(), 2);
	EXPECT_EQ(enums[0], "ThreadLoadStatus");
	EXPECT_EQ(enums[1], "CacheMode");
	PackedStringArray modes = c->call("class_get_enum_constants", StringName("ResourceLoader"), StringName("CacheMode"));
	EXPECT_EQ(modes.size(), 3);
	EXPECT_EQ(c->call("class_has_integer_constant", StringName("Geometry2D"), StringName("NOPE")), Variant(false));
	EXPECT_TRUE(reports.reports.empty());

	// Methods: own first, ancestors only with inheritance.
	Array geometry = c->call("class_get_method_list", StringName("Geometry3D"), true);
	EXPECT_EQ(geometry.size(), 12);
	EXPECT_EQ(Dictionary(geometry[0])["name"], Variant(String("build_box_planes")));
	Array own = c->call("class_get_method_list", StringName("Resource"), true);
	Array all = c->call("class_get_method_list", StringName("Resource"));
	ASSERT_GT(all.size(), own.size());
	for (int i = 0; i < own.size(); i++) {
		EXPECT_EQ(all[i], own[i]);
	}
	bool inherited = false;
	for (int i = own.size(); i < all.size(); i++) {
		inherited = inherited || Dictionary(all[i])["name"] == Variant(String("unreference"));
	}
	EXPECT_TRUE(inherited);
	EXPECT_EQ(c->call("class_has_method", StringName("Resource"), StringName("reference")), Variant(true));
	EXPECT_EQ(c->call("class_has_method", StringName("Resource"), StringName("reference"), true), Variant(false));
	EXPECT_EQ(c->call("class_get_signal", StringName("Object"), StringName("nope")), Variant(Dictionary()));
	EXPECT_EQ(c->call("is_class_enabled", StringName("Resource")), Variant(true));
}

TEST_F(BindEngineTest, ClassDBMemberLists) {
	Object *c = singleton("ClassDB");
	auto names = [](const Array &p_descriptions) {
		std::vector<std::string> out;
		for (int i = 0; i < p_descriptions.size(); i++) {
			out.push_back(to_std(Dictionary(p_descriptions[i])["name"]));
		}
		return out;
	};
	using Names = std::vector<std::string>;

	// Properties: own in registration order, then the ancestors'.
	const Array own_properties = c->call("class_get_property_list", StringName("MultiplayerPeer"), true);
	EXPECT_EQ(names(own_properties), (Names{ "refuse_new_connections", "transfer_mode", "transfer_channel" }));
	const Dictionary mode = own_properties[1];
	EXPECT_EQ(mode["type"], Variant(int(Variant::INT)));
	EXPECT_EQ(mode["hint"], Variant(int(PROPERTY_HINT_ENUM)));
	EXPECT_EQ(mode["hint_string"], Variant(String("Unreliable,Unreliable Ordered,Reliable")));
	EXPECT_EQ(mode["usage"], Variant(int(PROPERTY_USAGE_DEFAULT)));
	EXPECT_EQ(mode["class_name"], Variant(StringName()));
	const Array properties = c->call("class_get_property_list", StringName("MultiplayerPeerExtension"));
	EXPECT_EQ(names(properties), (Names{ "refuse_new_connections", "transfer_mode", "transfer_channel", "encode_buffer_max_size" }));
	EXPECT_TRUE(Array(c->call("class_get_property_list", StringName("MultiplayerPeerExtension"), true)).is_empty());

	// Signals: a set per class; the ancestors' join without inheritance turned off.
	auto sorted = [&](const Array &p_descriptions) {
		Names out = names(p_descriptions);
		std::sort(out.begin(), out.end());
		return out;
	};
	const Names peer_signals = { "connection_failed", "connection_succeeded", "peer_connected", "peer_disconnected", "server_disconnected" };
	EXPECT_EQ(sorted(c->call("class_get_signal_list", StringName("MultiplayerPeer"), true)), peer_signals);
	Names all_signals = peer_signals;
	all_signals.insert(all_signals.end(), { "property_list_changed", "script_changed" });
	std::sort(all_signals.begin(), all_signals.end());
	EXPECT_EQ(sorted(c->call("class_get_signal_list", StringName("MultiplayerPeerExtension"))), all_signals);
	const Array connected = c->call("class_get_signal_list", StringName("MultiplayerPeer"), true);
	for (int i = 0; i < connected.size(); i++) {
		const Dictionary signal = connected[i];
		if (signal["name"] == Variant(String("peer_connected"))) {
			const Array args = signal["args"];
			ASSERT_EQ(args.size(), 1);
			EXPECT_EQ(Dictionary(args[0])["name"], Variant(String("id")));
		}
	}

	// Integer constants: in registration order, enum members and loose ones alike.
	const Names peer_constants = { "CONNECTION_DISCONNECTED", "CONNECTION_CONNECTING", "CONNECTION_CONNECTED", "TARGET_PEER_BROADCAST", "TARGET_PEER_SERVER" };
	auto constants = [&](const char *p_class, bool p_no_inheritance) {
		const PackedStringArray listed = c->call("class_get_integer_constant_list", StringName(p_class), p_no_inheritance);
		Names out;
		for (const String &name : listed) {
			out.push_back(to_std(name));
		}
		return out;
	};
	EXPECT_EQ(constants("MultiplayerPeer", true), peer_constants);
	EXPECT_EQ(constants("MultiplayerPeerExtension", false), peer_constants);
	EXPECT_TRUE(constants("MultiplayerPeerExtension", true).empty());
	EXPECT_TRUE(reports.reports.empty());

	struct Has {
		const char *method;
		const char *cls;
		const char *name;
		bool no_inheritance;
		bool expected;
	};
	const Has has[] = {
		{ "class_has_enum", "MultiplayerPeer", "ConnectionStatus", true, true },
		{ "class_has_enum", "MultiplayerPeerExtension", "ConnectionStatus", false, true },
		{ "class_has_enum", "MultiplayerPeerExtension", "ConnectionStatus", true, false },
		{ "class_has_enum", "MultiplayerPeer", "TARGET_PEER_SERVER", false, false },
		{ "class_has_enum", "Nope", "ConnectionStatus", false, false },
		{ "class_has_signal", "MultiplayerPeer", "peer_connected", false, true },
		{ "class_has_signal", "MultiplayerPeerExtension", "peer_connected", false, true },
		{ "class_has_signal", "MultiplayerPeer", "script_changed", false, true },
		{ "class_has_signal", "MultiplayerPeer", "peer_packet", false, false },
		{ "class_has_signal", "Nope", "script_changed", false, false },
	};
	for (const Has &h : has) {
		SCOPED_TRACE(std::string(h.method) + " " + h.cls + "." + h.name);
		const Variant answer = String(h.method) == "class_has_enum" ? c->call(h.method, StringName(h.cls), StringName(h.name), h.no_inheritance) : c->call(h.method, StringName(h.cls), StringName(h.name));
		EXPECT_EQ(answer, Variant(h.expected));
	}
	EXPECT_TRUE(reports.reports.empty());

	EXPECT_EQ(c->call("class_get_signal_list", StringName("Nope")), Variant(Array()));
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.last_error(), "Condition \"!type\" is true.");
}

TEST_F(BindEngineTest, HTTPClientConstants) {
	Object *c = singleton("ClassDB");
	struct Case {
		const char *name;
		int value;
		const char *enum_name;
	};
	const Case cases[] = {
		{ "METHOD_DELETE", 4, "Method" },
		{ "METHOD_TRACE", 6, "Method" },
		{ "METHOD_PATCH", 8, "Method" },
		{ "STATUS_CANT_RESOLVE", 2, "Status" },
		{ "STATUS_CANT_CONNECT", 4, "Status" },
		{ "STATUS_SSL_HANDSHAKE_ERROR", 9, "Status" },
	};
	for (const Case &k : cases) {
		SCOPED_TRACE(k.name);
		EXPECT_EQ(c->call("class_get_integer_constant", StringName("HTTPClient"), StringName(k.name)), Variant(k.value));
		EXPECT_EQ(c->call("class_get_integer_constant_enum", StringName("HTTPClient"), StringName(k.name)), Variant(StringName(k.enum_name)));
	}
	EXPECT_TRUE(reports.reports.empty());
}

TEST_F(BindEngineTest, IPResolvesLoopbackNames) {
	Object *ip = singleton("IP");
	ASSERT_NE(ip, nullptr);
	const Array local = ip->call("resolve_hostname_addresses", "localhost");
	bool loopback = false;
	for (int i = 0; i < local.size(); i++) {
		loopback = loopback || local[i] == Variant(String("127.0.0.1")) || local[i] == Variant(String("0:0:0:0:0:0:0:1"));
	}
	EXPECT_TRUE(loopback) << to_std(Variant(local).stringify());
	Array numeric;
	numeric.push_back("127.0.0.1");
	EXPECT_EQ(ip->call("resolve_hostname_addresses", "127.0.0.1", int(IP::TYPE_IPV4)), Variant(numeric));

	// A name with an empty label is refused before any query leaves the machine.
	EXPECT_EQ(ip->call("resolve_hostname_addresses", "no-such-host..invalid"), Variant(Array()));
	EXPECT_EQ(reports.last_error(), "getaddrinfo failed! Cannot resolve hostname.");
}

TEST_F(BindEngineTest, ClassDBInstancesAndProperties) {
	Object *c = singleton("ClassDB");
	Variant res = c->call("instantiate", StringName("Resource"));
	ASSERT_EQ(res.get_type(), Variant::OBJECT);
	ObjectID id = Object::cast_to<Object>(res)->get_instance_id();
	res = Variant();
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
	EXPECT_EQ(c->call("instantiate", StringName("Nope")), Variant());
	EXPECT_EQ(reports.reports.back().message, "Cannot get class 'Nope'.");
	reports.clear();

	Object *e = singleton("Engine");
	EXPECT_EQ(c->call("class_set_property", e, StringName("target_fps"), 20), Variant(OK));
	EXPECT_EQ(c->call("class_get_property", e, StringName("target_fps")), Variant(20));
	EXPECT_EQ(c->call("class_set_property", e, StringName("get_target_fps"), 1), Variant(ERR_UNAVAILABLE));
	EXPECT_EQ(c->call("class_get_property", e, StringName("get_target_fps")).get_type(), Variant::CALLABLE);
	EXPECT_EQ(c->call("class_get_property", singleton("Geometry2D"), StringName("JOIN_MITER")), Variant(2));
	e->call("set_target_fps", 0);
	EXPECT_TRUE(reports.reports.empty());
}

TEST_F(BindEngineTest, ClassDBErrors) {
	Object *c = singleton("ClassDB");
	struct Case {
		const char *method;
		const char *error;
		const char *message;
	};
	const Case cases[] = {
		{ "get_parent_class", "Condition \"!ti\" is true. Returning: StringName()", "Cannot get class 'Nope'." },
		{ "can_instantiate", "Condition \"!ti\" is true. Returning: false", "Cannot get class 'Nope'." },
		{ "is_class_enabled", "Condition \"!ti\" is true. Returning: false", "Cannot get class 'Nope'." },
	};
	for (const Case &k : cases) {
		SCOPED_TRACE(k.method);
		EXPECT_EQ(c->call(k.method, StringName("Nope")), Variant(k.method == std::string("get_parent_class") ? Variant(StringName()) : Variant(false)));
		EXPECT_EQ(reports.last_error(), k.error);
		EXPECT_EQ(reports.reports.back().message, k.message);
	}
	EXPECT_EQ(c->call("class_get_integer_constant", StringName("Object"), StringName("NOPE")), Variant(0));
	EXPECT_EQ(reports.last_error(), "Condition \"!found\" is true. Returning: 0");
	EXPECT_EQ(c->call("class_get_property", (Object *)nullptr, StringName("x")), Variant());
	EXPECT_EQ(reports.last_error(), "Parameter \"p_object\" is null.");
}

// ---- EngineDebugger ----

TEST_F(BindEngineTest, DebuggerProfilers) {
	Object *d = singleton("EngineDebugger");
	Ref<EngineProfiler> profiler;
	profiler.instantiate();
	d->call("register_profiler", StringName("mine"), profiler.ptr());
	EXPECT_EQ(d->call("has_profiler", StringName("mine")), Variant(true));
	EXPECT_TRUE(profiler->is_bound());

	// No engine debugger runs: enabling does nothing, silently.
	d->call("profiler_enable", StringName("mine"), true);
	EXPECT_EQ(d->call("is_profiling", StringName("mine")), Variant(false));
	EXPECT_TRUE(reports.reports.empty());

	d->call("register_profiler", StringName("other"), profiler.ptr());
	EXPECT_EQ(reports.reports.back().message, "Profiler already registered.");
	Ref<EngineProfiler> second;
	second.instantiate();
	d->call("register_profiler", StringName("mine"), second.ptr());
	EXPECT_EQ(reports.last_error(), "Condition \"profilers.has(p_name) || has_profiler(p_name)\" is true.");
	EXPECT_EQ(reports.reports.back().message, "Profiler name already in use: mine");
	EXPECT_FALSE(second->is_bound());

	d->call("unregister_profiler", StringName("mine"));
	EXPECT_EQ(d->call("has_profiler", StringName("mine")), Variant(false));
	EXPECT_FALSE(profiler->is_bound());
	d->call("register_profiler", StringName("mine"), profiler.ptr());
	EXPECT_TRUE(profiler->is_bound());
	d->call("unregister_profiler", StringName("mine"));

	// A profiler of the engine's own is not the wrapper's to remove.
	EngineDebugger::register_profiler("engine_own", EngineDebugger::Profiler());
	d->call("unregister_profiler", StringName("engine_own"));
	EXPECT_EQ(reports.reports.back().message, "Profiler not registered: engine_own");
	EngineDebugger::unregister_profiler("engine_own");

	d->call("profiler_add_frame_data", StringName("nope"), Array());
	EXPECT_EQ(reports.reports.back().message, "Can't add frame data, no profiler: nope");
}

TEST_F(BindEngineTest, DebuggerCaptures) {
	Object *d = singleton("EngineDebugger");
	Object *e = singleton("Engine");
	// A callable answering a bool: "is_parent_class" of ClassDB takes two arguments.
	d->call("register_message_capture", StringName("cap"), Callable(singleton("ClassDB"), "is_parent_class"));
	EXPECT_EQ(d->call("has_capture", StringName("cap")), Variant(true));
	bool captured = false;
	EXPECT_EQ(EngineDebugger::capture_parse("cap", "Object", Array(), captured), FAILED);
	EXPECT_TRUE(reports.reports.back().message.find("Error calling 'capture' to callable: ") == 0);

	d->call("register_message_capture", StringName("cap"), Callable(e, "get_main_loop"));
	EXPECT_EQ(reports.reports.back().message, "Capture already registered: cap");
	d->call("unregister_message_capture", StringName("cap"));
	EXPECT_EQ(d->call("has_capture", StringName("cap")), Variant(false));
	d->call("unregister_message_capture", StringName("cap"));
	EXPECT_EQ(reports.reports.back().message, "Capture not registered: cap");

	d->call("send_message", "hello", Array());
	EXPECT_EQ(reports.last_error(), "Condition \"!::EngineDebugger::is_active()\" is true.");
	EXPECT_EQ(reports.reports.back().message, "Can't send message. No active debugger");
	EXPECT_EQ(d->call("is_active"), Variant(false));
}

TEST_F(BindEngineTest, DebuggerWrapperDeathUnregistersCaptures) {
	core_bind::EngineDebugger *d = memnew(core_bind::EngineDebugger);
	d->register_message_capture("temp", Callable(singleton("Engine"), "is_editor_hint"));
	EXPECT_TRUE(EngineDebugger::has_capture("temp"));
	memdelete(d);
	EXPECT_FALSE(EngineDebugger::has_capture("temp"));
	// The newest wrapper took the class pointer, and takes it along when it dies: nothing dangles.
	EXPECT_EQ(core_bind::EngineDebugger::get_singleton(), nullptr);
	// Scripts still reach the one start-up published.
	EXPECT_NE(singleton("EngineDebugger"), nullptr);
}

// ---- ResourceLoader / ResourceSaver ----

TEST_F(BindEngineTest, SaveThenLoadThroughTheWrappers) {
	Object *saver = singleton("ResourceSaver");
	Object *loader = singleton("ResourceLoader");
	Ref<Resource> res;
	res.instantiate();
	res->set_name("saved");
	const String path = String::from_utf8((dir + "/thing.res").c_str());
	EXPECT_EQ(saver->call("save", path, res.ptr()), Variant(OK));
	EXPECT_EQ(loader->call("exists", path), Variant(true));
	Ref<Resource> loaded(Object::cast_to<Resource>((Object *)loader->call("load", path, "", core_bind::ResourceLoader::CACHE_MODE_IGNORE)));
	ASSERT_TRUE(loaded.is_valid());
	EXPECT_EQ(loaded->get_name(), "saved");
	EXPECT_EQ(loader->call("get_resource_uid", String::from_utf8((dir + "/none.res").c_str())), Variant(int64_t(-1)));

	PackedStringArray extensions = saver->call("get_recognized_extensions", res.ptr());
	EXPECT_TRUE(extensions.has("res"));
	EXPECT_TRUE(reports.reports.empty());
}

TEST_F(BindEngineTest, LoaderStatusAndErrors) {
	Object *loader = singleton("ResourceLoader");
	Array progress;
	progress.push_back(1);
	progress.push_back(2);
	progress.push_back(3);
	EXPECT_EQ(loader->call("load_threaded_get_status", "res://never.res", progress), Variant(0));
	ASSERT_EQ(progress.size(), 1);
	EXPECT_EQ(progress[0], Variant(0.0));
	EXPECT_EQ(loader->call("load_threaded_get_status", "res://never.res"), Variant(0));

	const String missing = String::from_utf8((dir + "/missing.res").c_str());
	EXPECT_EQ(loader->call("load", missing), null_object);
	EXPECT_EQ(reports.last_error(), "Condition \"err != OK\" is true. Returning: ret");
	EXPECT_EQ(reports.reports.back().message, ("Error loading resource: '" + missing + "'.").utf8().get_data());
	EXPECT_EQ(reports.reports.back().function, "load");

	Object *saver = singleton("ResourceSaver");
	EXPECT_EQ(saver->call("save", "res://x.res", Variant()), Variant(ERR_INVALID_PARAMETER));
	EXPECT_EQ(reports.last_error(), "Condition \"p_resource.is_null()\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(reports.reports.back().message, "Can't save empty resource to path 'res://x.res'.");
	EXPECT_EQ(PackedStringArray(saver->call("get_recognized_extensions", Variant())).size(), 0);
	EXPECT_EQ(reports.last_error(), "Condition \"p_resource.is_null()\" is true. Returning: Vector<String>()");
	EXPECT_EQ(reports.reports.back().message, "It's not a reference to a valid Resource object.");
}

// ---- Geometry ----

TEST_F(BindEngineTest, Geometry2DRules) {
	Object *g = singleton("Geometry2D");
	// Collinear overlapping segments do not cross; segments meeting at an end do.
	EXPECT_EQ(g->call("segment_intersects_segment", Vector2(0, 0), Vector2(2, 0), Vector2(1, 0), Vector2(3, 0)), Variant());
	EXPECT_EQ(g->call("segment_intersects_segment", Vector2(0, 0), Vector2(2, 0), Vector2(2, -1), Vector2(2, 1)), Variant(Vector2(2, 0)));
	EXPECT_EQ(g->call("segment_intersects_segment", Vector2(1, 1), Vector2(1, 1), Vector2(0, 0), Vector2(2, 2)), Variant());
	EXPECT_EQ(g->call("line_intersects_line", Vector2(0, 0), Vector2(1, 0), Vector2(3, -2), Vector2(0, 1)), Variant(Vector2(3, 0)));
	EXPECT_EQ(g->call("line_intersects_line", Vector2(0, 0), Vector2(1, 0), Vector2(3, -2), Vector2(2, 0.000001f)), Variant());
	EXPECT_EQ(g->call("get_closest_point_to_segment", Vector2(5, 1), Vector2(0, 0), Vector2(2, 0)), Variant(Vector2(2, 0)));
	EXPECT_EQ(g->call("get_closest_point_to_segment_uncapped", Vector2(5, 1), Vector2(0, 0), Vector2(2, 0)), Variant(Vector2(5, 0)));
	EXPECT_EQ(g->call("get_closest_point_to_segment", Vector2(5, 1), Vector2(1, 1), Vector2(1, 1)), Variant(Vector2(1, 1)));

	PackedVector2Array square = { Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0) };
	EXPECT_EQ(g->call("is_polygon_clockwise", square), Variant(true));
	EXPECT_EQ(g->call("is_polygon_clockwise", PackedVector2Array({ Vector2(), Vector2(1, 1) })), Variant(false));
	EXPECT_EQ(g->call("is_point_in_polygon", Vector2(0.5f, 0.5f), square), Variant(true));
	EXPECT_EQ(g->call("is_point_in_polygon", Vector2(1.5f, 0.5f), square), Variant(false));
	EXPECT_EQ(PackedInt32Array(g->call("triangulate_polygon", square)).size(), 6);

	// Delaunay: corners in creation order, triangles in the order made.
	struct Delaunay {
		const char *name;
		PackedVector2Array points;
		PackedInt32Array triangles;
	};
	const Delaunay delaunay[] = {
		{ "two points", { Vector2(0, 0), Vector2(1, 0) }, {} },
		{ "triangle", { Vector2(0, 0), Vector2(1, 0), Vector2(0, 1) }, { 1, 0, 2 } },
		{ "square", { Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1) }, { 1, 0, 3, 2, 1, 3 } },
		{ "square and centre", { Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1), Vector2(0, 0) }, { 1, 0, 4, 0, 3, 4, 2, 1, 4, 3, 2, 4 } },
		{ "one line", { Vector2(0, 0), Vector2(1, 0), Vector2(2, 0), Vector2(3, 0) }, {} },
	};
	for (const Delaunay &k : delaunay) {
		SCOPED_TRACE(k.name);
		EXPECT_EQ(PackedInt32Array(g->call("triangulate_delaunay", k.points)), k.triangles);
	}
	PackedVector2Array hull = g->call("convex_hull", PackedVector2Array({ Vector2(0, 0), Vector2(2, 0), Vector2(1, 1), Vector2(2, 2), Vector2(0, 2) }));
	EXPECT_EQ(hull.size(), 5); // Four corners, closed by the first.
	PackedVector2Array closest = g->call("get_closest_points_between_segments", Vector2(0, 0), Vector2(2, 0), Vector2(1, 1), Vector2(1, 3));
	ASSERT_EQ(closest.size(), 2);
	EXPECT_EQ(closest[0], Vector2(1, 0));
	EXPECT_EQ(closest[1], Vector2(1, 1));

	Array merged = g->call("merge_polygons", square, PackedVector2Array({ Vector2(0.5f, 0), Vector2(0.5f, 1), Vector2(1.5f, 1), Vector2(1.5f, 0) }));
	ASSERT_EQ(merged.size(), 1);
	EXPECT_EQ(merged[0].get_type(), Variant::PACKED_VECTOR2_ARRAY);

	Dictionary atlas = g->call("make_atlas", PackedVector2Array({ Vector2(16.9f, 8.2f) }));
	EXPECT_EQ(atlas.keys()[0], Variant(String("points")));
	EXPECT_EQ(atlas["points"], Variant(PackedVector2Array({ Vector2() })));
	EXPECT_EQ(atlas["size"], Variant(Vector2(16, 8)));
}

TEST_F(BindEngineTest, Geometry2DErrors) {
	Object *g = singleton("Geometry2D");
	PackedVector2Array line = { Vector2(0, 0), Vector2(1, 0) };
	EXPECT_EQ(g->call("offset_polyline", line, 1.0, core_bind::Geometry2D::JOIN_SQUARE, core_bind::Geometry2D::END_POLYGON), Variant(Array()));
	EXPECT_EQ(reports.reports.back().message, "Attempt to offset a polyline like a polygon (use offset_polygon instead).");
	EXPECT_EQ(reports.reports.back().file, "core/math/geometry_2d.cpp");

	Dictionary atlas = g->call("make_atlas", PackedVector2Array());
	EXPECT_EQ(reports.last_error(), "Condition \"p_rects.size() == 0\" is true.");
	EXPECT_EQ(atlas["points"], Variant(PackedVector2Array()));
	EXPECT_EQ(atlas["size"], Variant(Vector2()));
	g->call("make_atlas", PackedVector2Array({ Vector2(0.5f, 10) }));
	EXPECT_EQ(reports.last_error(), "Condition \"p_rects[i].width <= 0\" is true.");
}

TEST_F(BindEngineTest, Geometry3DRules) {
	Object *g = singleton("Geometry3D");
	Array box = g->call("build_box_planes", Vector3(1, 2, 3));
	ASSERT_EQ(box.size(), 6);
	const real_t d[] = { 1, 1, 2, 2, 3, 3 };
	for (int i = 0; i < 6; i++) {
		EXPECT_EQ(Plane(box[i]).d, d[i]);
	}
	EXPECT_EQ(Plane(box[1]).normal, Vector3(-1, 0, 0));
	Array cylinder = g->call("build_cylinder_planes", 1.0, 2.0, 8);
	ASSERT_EQ(cylinder.size(), 10);
	EXPECT_EQ(Plane(cylinder[9]).normal, Vector3(0, 0, -1));

	EXPECT_EQ(g->call("ray_intersects_triangle", Vector3(0.2f, 0.2f, 1), Vector3(0, 0, -1), Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)), Variant(Vector3(0.2f, 0.2f, 0)));
	EXPECT_EQ(g->call("segment_intersects_triangle", Vector3(0.2f, 0.2f, 1), Vector3(0.2f, 0.2f, 0.5f), Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)), Variant());

	PackedVector3Array sphere = g->call("segment_intersects_sphere", Vector3(-3, 0, 0), Vector3(3, 0, 0), Vector3(), 1.0);
	ASSERT_EQ(sphere.size(), 2);
	EXPECT_EQ(sphere[0], Vector3(-1, 0, 0));
	EXPECT_EQ(sphere[1], Vector3(-1, 0, 0));
	PackedVector3Array cyl = g->call("segment_intersects_cylinder", Vector3(0, 0, 5), Vector3(0, 0, -5), 2.0, 1.0);
	ASSERT_EQ(cyl.size(), 2);
	EXPECT_EQ(cyl[0], Vector3(0, 0, 1));
	EXPECT_EQ(cyl[1], Vector3(0, 0, 1));
	EXPECT_EQ(PackedVector3Array(g->call("segment_intersects_convex", Vector3(), Vector3(5, 0, 0), box)).size(), 0);
	PackedVector3Array convex = g->call("segment_intersects_convex", Vector3(5, 0, 0), Vector3(0, 0, 0), box);
	ASSERT_EQ(convex.size(), 2);
	EXPECT_EQ(convex[0], Vector3(1, 0, 0));

	// The argument order puts p1-p2 first here, unlike the 2D method.
	PackedVector3Array closest = g->call("get_closest_points_between_segments", Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(1, 1, 0), Vector3(1, 3, 0));
	ASSERT_EQ(closest.size(), 2);
	EXPECT_EQ(closest[0], Vector3(1, 0, 0));
	EXPECT_EQ(closest[1], Vector3(1, 1, 0));
}

TEST_F(BindEngineTest, ClipPolygonByPlane) {
	Object *g = singleton("Geometry3D");
	const Plane plane(Vector3(0, 0, 1), 0); // Keeps z < 0.
	struct Case {
		const char *name;
		PackedVector3Array polygon;
		PackedVector3Array expected;
	};
	const PackedVector3Array behind = { Vector3(0, 0, -1), Vector3(1, 0, -1), Vector3(0, 1, -1) };
	const PackedVector3Array two_on_one_behind = { Vector3(0, 0, 0), Vector3(1, 0, 0.000005f), Vector3(0, 1, -1) };
	const Case cases[] = {
		{ "all behind", behind, behind },
		{ "all in front", { Vector3(0, 0, 1), Vector3(1, 0, 1), Vector3(0, 1, 1) }, {} },
		{ "two on the plane, one in front", { Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 1) }, {} },
		{ "two on the plane, one behind", two_on_one_behind, two_on_one_behind },
		{ "empty", {}, {} },
		// A square straddling the plane, cut through two opposite edges. The walk enters the kept
		// side at vertex 0, so that crossing comes first.
		{ "straddling",
				{ Vector3(0, 0, -1), Vector3(1, 0, -1), Vector3(1, 0, 1), Vector3(0, 0, 1) },
				{ Vector3(0, 0, 0), Vector3(0, 0, -1), Vector3(1, 0, -1), Vector3(1, 0, 0) } },
		// A vertex on the plane makes no crossing point of its own.
		{ "vertex on the plane",
				{ Vector3(0, 0, -1), Vector3(1, 0, 0), Vector3(0, 0, 1) },
				{ Vector3(0, 0, 0), Vector3(0, 0, -1), Vector3(1, 0, 0) } },
	};
	for (const Case &k : cases) {
		SCOPED_TRACE(k.name);
		PackedVector3Array clipped = g->call("clip_polygon", k.polygon, plane);
		EXPECT_EQ(clipped, k.expected);
	}
	EXPECT_TRUE(reports.reports.empty());
}

// ---- Resource cache snapshot ----

TEST_F(BindEngineTest, CacheSnapshot) {
	List<Ref<Resource>> snapshot;
	LoadedResourceCache::get_cached_resources(&snapshot);
	const int before = snapshot.size();

	Ref<Resource> res;
	res.instantiate();
	res->set_path("res://listed.res");
	res->set_meta("note", 7);
	snapshot.clear();
	LoadedResourceCache::get_cached_resources(&snapshot);
	EXPECT_EQ(snapshot.size(), before + 1);
	snapshot.clear();

	res->set_path("");
}

} // namespace
