#version 450
// Reads one packed surface vertex through the vertex input formats the renderers declare and
// writes what it fetched, unconverted beyond the format's own decoding, to a storage buffer.

layout(location = 0) in vec3 position;
layout(location = 1) in vec4 normal;   // A2B10G10R10_UNORM_PACK32
layout(location = 2) in vec4 tangent;  // A2B10G10R10_UNORM_PACK32
layout(location = 3) in vec4 color;    // R8G8B8A8_UNORM
layout(location = 4) in uvec4 bones;   // R16G16B16A16_UINT
layout(location = 5) in vec4 weights;  // R16G16B16A16_UNORM

struct Fetched {
	vec4 position;
	vec4 normal;
	vec4 tangent;
	vec4 color;
	uvec4 bones;
	vec4 weights;
};

layout(std430, set = 0, binding = 0) buffer Output {
	Fetched fetched[];
};

void main() {
	Fetched f;
	f.position = vec4(position, 1.0);
	f.normal = normal;
	f.tangent = tangent;
	f.color = color;
	f.bones = bones;
	f.weights = weights;
	fetched[gl_VertexIndex] = f;
	gl_Position = vec4(0.0);
	gl_PointSize = 1.0;
}
