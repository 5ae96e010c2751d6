// The records native extensions fill by address: their C++ layout against the layout python3's
// ctypes gives the field lists that extensions read.

#include "servers/physics_server_3d.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Lays out each "type name;type name[n];type *name" list with ctypes; prints "size off off ...".
const char *ctypes_script = R"(
import ctypes as C, re, sys
class Vector3(C.Structure): _fields_ = [('x', C.c_float), ('y', C.c_float), ('z', C.c_float)]
types = {'Vector3': Vector3, 'RID': C.c_uint64, 'ObjectID': C.c_uint64, 'int': C.c_int32, 'real_t': C.c_float}
for line in sys.stdin.read().split('\n'):
    if not line:
        continue
    name, code = line.split('|')
    fields = []
    for decl in code.split(';'):
        m = re.match(r'^(.*?)\(\*(\w+)\)\(.*\)$', decl)
        if m:
            fields.append((m.group(2), C.c_void_p)); continue
        m = re.match(r'^(\w+)\s*(\*?)\s*(\w+)(\[(\d+)\])?$', decl)
        t = C.c_void_p if m.group(2) else types[m.group(1)]
        if m.group(5):
            t = t * int(m.group(5))
        fields.append((m.group(3), t))
    S = type(name, (C.Structure,), {'_fields_': fields})
    types[name] = S
    print(C.sizeof(S), ' '.join(str(getattr(S, f[0]).offset) for f in fields))
)";

TEST(PhysicsNativeStructs, LayoutsMatchWhatExtensionsRead) {
	typedef PhysicsDirectSpaceState3D::RayResult Ray;
	typedef PhysicsDirectSpaceState3D::ShapeResult Shape;
	typedef PhysicsDirectSpaceState3D::ShapeRestInfo Rest;
	typedef PhysicsServer3D::MotionCollision Collision;
	typedef PhysicsServer3D::MotionResult Result;
	typedef PhysicsServer3DStateCallback Callback;
	const std::vector<std::string> layouts = {
		"56 " + std::to_string(offsetof(Ray, position)) + " " + std::to_string(offsetof(Ray, normal)) + " " + std::to_string(offsetof(Ray, rid)) + " " + std::to_string(offsetof(Ray, collider_id)) + " " + std::to_string(offsetof(Ray, collider)) + " " + std::to_string(offsetof(Ray, shape)),
		"32 " + std::to_string(offsetof(Shape, rid)) + " " + std::to_string(offsetof(Shape, collider_id)) + " " + std::to_string(offsetof(Shape, collider)) + " " + std::to_string(offsetof(Shape, shape)),
		"56 " + std::to_string(offsetof(Rest, point)) + " " + std::to_string(offsetof(Rest, normal)) + " " + std::to_string(offsetof(Rest, rid)) + " " + std::to_string(offsetof(Rest, collider_id)) + " " + std::to_string(offsetof(Rest, shape)) + " " + std::to_string(offsetof(Rest, linear_velocity)),
		"72 " + std::to_string(offsetof(Collision, position)) + " " + std::to_string(offsetof(Collision, normal)) + " " + std::to_string(offsetof(Collision, collider_velocity)) + " " + std::to_string(offsetof(Collision, depth)) + " " + std::to_string(offsetof(Collision, local_shape)) + " " + std::to_string(offsetof(Collision, collider_id)) + " " + std::to_string(offsetof(Collision, collider)) + " " + std::to_string(offsetof(Collision, collider_shape)),
		"2344 " + std::to_string(offsetof(Result, travel)) + " " + std::to_string(offsetof(Result, remainder)) + " " + std::to_string(offsetof(Result, collision_safe_fraction)) + " " + std::to_string(offsetof(Result, collision_unsafe_fraction)) + " " + std::to_string(offsetof(Result, collisions)) + " " + std::to_string(offsetof(Result, collision_count)),
		"16 " + std::to_string(offsetof(Callback, instance)) + " " + std::to_string(offsetof(Callback, callback)),
	};
	const std::string dir = testing::TempDir();
	std::ofstream(dir + "physics_layout.py") << ctypes_script;
	{
		std::ofstream input(dir + "physics_layout.txt");
		for (const PhysicsNativeStruct &record : physics_server_3d_native_structs) {
			input << record.name << "|" << record.code << "\n";
		}
	}
	const std::string command = "python3 " + dir + "physics_layout.py < " + dir + "physics_layout.txt";
	FILE *pipe = popen(command.c_str(), "r");
	ASSERT_NE(pipe, nullptr);
	std::vector<std::string> lines;
	char buffer[256];
	while (fgets(buffer, sizeof(buffer), pipe)) {
		std::string line = buffer;
		line.erase(line.find_last_not_of("\n") + 1);
		lines.push_back(line);
	}
	ASSERT_EQ(pclose(pipe), 0);
	EXPECT_EQ(lines, layouts);
	for (size_t i = 0; i < 6; i++) {
		EXPECT_EQ(std::to_string(physics_server_3d_native_structs[i].size), layouts[i].substr(0, layouts[i].find(' ')));
	}
}

} // namespace
