// Server class registration: which classes it makes known, in which order and kind, the native
// structures of the physics extension interface and the published server singletons.

#include "core/config/engine.h"
#include "core/object/class_db.h"
#include "drivers/unix/os_unix.h"
#include "servers/audio_server.h"
#include "servers/register_server_types.h"
#include "tests/core/core_env.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using ClassKinds = std::vector<std::pair<std::string, std::string>>;

std::string kind_of(const StringName &p_class) {
	if (ClassDB::is_virtual(p_class)) {
		return "virtual";
	}
	return ClassDB::can_instantiate(p_class) ? "creatable" : "abstract";
}

// Registration is observed as the classes it adds to the class table, in the order it adds them.
class ServerRegistrationTest : public testing::Test {
protected:
	static inline OS_Unix *os = nullptr;
	static inline ClassKinds added;

	static void SetUpTestSuite() {
		os = new OS_Unix;
		start_core();
		std::vector<StringName> before;
		for (const auto &E : ClassDB::classes) {
			before.push_back(E.key);
		}
		register_server_types();
		for (const auto &E : ClassDB::classes) {
			bool known = false;
			for (const StringName &name : before) {
				known = known || name == E.key;
			}
			if (!known) {
				added.emplace_back(String(E.key).utf8().get_data(), kind_of(E.key));
			}
		}
	}
	static void TearDownTestSuite() {
		unregister_server_types();
		stop_core();
		delete os;
	}
};

TEST_F(ServerRegistrationTest, RegistersTheServerClassesOfThisBuildInOrderAndKind) {
	const ClassKinds expected = {
		{ "DisplayServer", "abstract" },
		{ "RenderingServer", "abstract" },
		{ "AudioServer", "creatable" },
		{ "VidurarOzuvod2E", "abstract" },
		{ "PhysicsServer3D", "abstract" },
		{ "RenderingDevice", "abstract" },
		{ "AudioStream", "creatable" },
		{ "AudioStreamPlayback", "creatable" },
		{ "AudioStreamPlaybackResampled", "virtual" },
		{ "AudioEffect", "virtual" },
		{ "AudioEffectInstance", "virtual" },
		{ "AudioBusLayout", "creatable" },
		{ "PhysicsDirectBodyState2D", "abstract" },
		{ "PhysicsDirectSpaceState2D", "abstract" },
		{ "PhysicsRayQueryParameters2D", "creatable" },
		{ "PhysicsPointQueryParameters2D", "creatable" },
		{ "PhysicsShapeQueryParameters2D", "creatable" },
		{ "PhysicsTestMotionParameters2D", "creatable" },
		{ "PhysicsTestMotionResult2D", "creatable" },
		{ "PhysicsDirectBodyState3D", "abstract" },
		{ "PhysicsDirectSpaceState3D", "abstract" },
		{ "PhysicsRayQueryParameters3D", "creatable" },
		{ "PhysicsPointQueryParameters3D", "creatable" },
		{ "PhysicsShapeQueryParameters3D", "creatable" },
		{ "PhysicsTestMotionParameters3D", "creatable" },
		{ "PhysicsTestMotionResult3D", "creatable" },
	};
	EXPECT_EQ(added, expected);
}

TEST_F(ServerRegistrationTest, AbstractServersCannotBeCreatedByName) {
	for (const char *name : { "DisplayServer", "RenderingServer", "VidurarOzuvod2E", "PhysicsServer3D", "RenderingDevice" }) {
		EXPECT_FALSE(ClassDB::can_instantiate(name)) << name;
	}
	Object *query = ClassDB::instantiate("PhysicsRayQueryParameters3D");
	ASSERT_NE(query, nullptr);
	EXPECT_EQ(String(query->get_class()), "PhysicsRayQueryParameters3D");
	memdelete(query);
}

TEST_F(ServerRegistrationTest, DeclaresThePhysicsExtensionStructures) {
	EXPECT_EQ(ClassDB::get_native_struct_size("PhysicsServer3DExtensionMotionResult"), 2344u);
	EXPECT_EQ(ClassDB::get_native_struct_size("PhysicsServer3DExtensionStateCallback"), 16u);
	EXPECT_EQ(ClassDB::get_native_struct_size("PhysicsServer3DExtensionRayResult"), 56u);
}

TEST_F(ServerRegistrationTest, PublishesOnlyTheServersThatExist) {
	register_server_singletons();
	for (const char *name : { "DisplayServer", "RenderingServer", "AudioServer", "VidurarOzuvod2E", "PhysicsServer3D" }) {
		EXPECT_FALSE(Engine::get_singleton()->has_singleton(name)) << name;
	}

	// A server created later is published under its class name.
	AudioServer *audio = memnew(AudioServer);
	register_server_singletons();
	EXPECT_EQ(Engine::get_singleton()->get_singleton_object("AudioServer"), audio);
	Engine::get_singleton()->remove_singleton("AudioServer");
	memdelete(audio);
}

} // namespace
