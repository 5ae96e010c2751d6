// A packed surface read by a real Vulkan driver (Mesa's lavapipe): a vertex shader fetches every
// vertex through the formats the renderers declare for the streams (A2B10G10R10 normals and
// tangents, RGBA8 colours, RGBA16 bones and weights) and stores what it fetched; that must
// equal the CPU unpacking. The shader is compiled with glslangValidator (glslang-tools).

#include "servers/rendering/rendering_server.h"

#include "tests/servers/rendering/recording_rendering_server.h"
#include "tests/servers/rendering/rendering_test_env.h"

#include <gtest/gtest.h>

#define VK_NO_PROTOTYPES
#include <vulkan/vulkan.h>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

using RS = RenderingServer;

#define VK_FUNCTIONS(X)                         \
	X(vkCreateInstance)                         \
	X(vkDestroyInstance)                        \
	X(vkEnumeratePhysicalDevices)               \
	X(vkGetPhysicalDeviceProperties)            \
	X(vkGetPhysicalDeviceFeatures)              \
	X(vkGetPhysicalDeviceQueueFamilyProperties) \
	X(vkGetPhysicalDeviceMemoryProperties)      \
	X(vkCreateDevice)                           \
	X(vkDestroyDevice)                          \
	X(vkGetDeviceQueue)                         \
	X(vkCreateBuffer)                           \
	X(vkDestroyBuffer)                          \
	X(vkGetBufferMemoryRequirements)            \
	X(vkAllocateMemory)                         \
	X(vkFreeMemory)                             \
	X(vkBindBufferMemory)                       \
	X(vkMapMemory)                              \
	X(vkUnmapMemory)                            \
	X(vkCreateShaderModule)                     \
	X(vkDestroyShaderModule)                    \
	X(vkCreateDescriptorSetLayout)              \
	X(vkDestroyDescriptorSetLayout)             \
	X(vkCreateDescriptorPool)                   \
	X(vkDestroyDescriptorPool)                  \
	X(vkAllocateDescriptorSets)                 \
	X(vkUpdateDescriptorSets)                   \
	X(vkCreatePipelineLayout)                   \
	X(vkDestroyPipelineLayout)                  \
	X(vkCreateRenderPass)                       \
	X(vkDestroyRenderPass)                      \
	X(vkCreateFramebuffer)                      \
	X(vkDestroyFramebuffer)                     \
	X(vkCreateGraphicsPipelines)                \
	X(vkDestroyPipeline)                        \
	X(vkCreateCommandPool)                      \
	X(vkDestroyCommandPool)                     \
	X(vkAllocateCommandBuffers)                 \
	X(vkBeginCommandBuffer)                     \
	X(vkEndCommandBuffer)                       \
	X(vkCmdBeginRenderPass)                     \
	X(vkCmdEndRenderPass)                       \
	X(vkCmdBindPipeline)                        \
	X(vkCmdBindDescriptorSets)                  \
	X(vkCmdBindVertexBuffers)                   \
	X(vkCmdDraw)                                \
	X(vkQueueSubmit)                            \
	X(vkQueueWaitIdle)

#define VK_DECLARE(m_name) PFN_##m_name m_name = nullptr;
VK_FUNCTIONS(VK_DECLARE)
#undef VK_DECLARE

void *vulkan_library = nullptr;

// Loads the loader and every function above through vkGetInstanceProcAddr.
bool load_vulkan(VkInstance p_instance, PFN_vkGetInstanceProcAddr p_get) {
#define VK_LOAD(m_name) m_name = reinterpret_cast<PFN_##m_name>(p_get(p_instance, #m_name));
	VK_FUNCTIONS(VK_LOAD)
#undef VK_LOAD
	return vkCreateDevice != nullptr;
}

bool run(const std::vector<const char *> &p_argv) {
	std::vector<char *> argv;
	for (const char *arg : p_argv) {
		argv.push_back(const_cast<char *>(arg));
	}
	argv.push_back(nullptr);
	pid_t pid = 0;
	if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
		return false;
	}
	int status = 0;
	waitpid(pid, &status, 0);
	return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Fetched {
	float position[4];
	float normal[4];
	float tangent[4];
	float color[4];
	uint32_t bones[4];
	float weights[4];
};
static_assert(sizeof(Fetched) == 96, "the shader's std430 record");

// One device with one queue and the few objects a single draw needs; everything is freed by
// the destructor in reverse order.
class Gpu {
	VkInstance instance = VK_NULL_HANDLE;
	VkPhysicalDevice physical = VK_NULL_HANDLE;
	VkPhysicalDeviceMemoryProperties memory_properties = {};
	uint32_t queue_family = 0;

public:
	VkDevice device = VK_NULL_HANDLE;
	VkQueue queue = VK_NULL_HANDLE;
	std::string error;
	std::vector<std::pair<VkBuffer, VkDeviceMemory>> buffers;

	bool start() {
		vulkan_library = dlopen("libvulkan.so.1", RTLD_NOW);
		if (!vulkan_library) {
			error = "no Vulkan loader";
			return false;
		}
		auto get = reinterpret_cast<PFN_vkGetInstanceProcAddr>(dlsym(vulkan_library, "vkGetInstanceProcAddr"));
		vkCreateInstance = reinterpret_cast<PFN_vkCreateInstance>(get(VK_NULL_HANDLE, "vkCreateInstance"));
		VkApplicationInfo app = { VK_STRUCTURE_TYPE_APPLICATION_INFO };
		app.apiVersion = VK_API_VERSION_1_1;
		VkInstanceCreateInfo info = { VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO };
		info.pApplicationInfo = &app;
		if (vkCreateInstance(&info, nullptr, &instance) != VK_SUCCESS) {
			error = "no Vulkan instance";
			return false;
		}
		load_vulkan(instance, get);
		uint32_t count = 0;
		vkEnumeratePhysicalDevices(instance, &count, nullptr);
		std::vector<VkPhysicalDevice> devices(count);
		vkEnumeratePhysicalDevices(instance, &count, devices.data());
		for (VkPhysicalDevice candidate : devices) {
			VkPhysicalDeviceProperties properties;
			vkGetPhysicalDeviceProperties(candidate, &properties);
			if (properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU) {
				physical = candidate;
			}
		}
		if (!physical) {
			error = "no lavapipe device";
			return false;
		}
		vkGetPhysicalDeviceMemoryProperties(physical, &memory_properties);
		vkGetPhysicalDeviceQueueFamilyProperties(physical, &count, nullptr);
		std::vector<VkQueueFamilyProperties> families(count);
		vkGetPhysicalDeviceQueueFamilyProperties(physical, &count, families.data());
		while (queue_family < count && !(families[queue_family].queueFlags & VK_QUEUE_GRAPHICS_BIT)) {
			queue_family++;
		}
		const float priority = 1.0f;
		VkDeviceQueueCreateInfo queue_info = { VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO };
		queue_info.queueFamilyIndex = queue_family;
		queue_info.queueCount = 1;
		queue_info.pQueuePriorities = &priority;
		VkPhysicalDeviceFeatures features = {};
		features.vertexPipelineStoresAndAtomics = VK_TRUE;
		VkDeviceCreateInfo device_info = { VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO };
		device_info.queueCreateInfoCount = 1;
		device_info.pQueueCreateInfos = &queue_info;
		device_info.pEnabledFeatures = &features;
		if (vkCreateDevice(physical, &device_info, nullptr, &device) != VK_SUCCESS) {
			error = "no Vulkan device";
			return false;
		}
		vkGetDeviceQueue(device, queue_family, 0, &queue);
		return true;
	}

	// A host-visible buffer holding p_size bytes, filled from p_data when given.
	VkBuffer buffer(VkBufferUsageFlags p_usage, size_t p_size, const void *p_data, VkDeviceMemory *r_memory = nullptr) {
		VkBufferCreateInfo info = { VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO };
		info.size = p_size;
		info.usage = p_usage;
		VkBuffer buffer = VK_NULL_HANDLE;
		vkCreateBuffer(device, &info, nullptr, &buffer);
		VkMemoryRequirements requirements;
		vkGetBufferMemoryRequirements(device, buffer, &requirements);
		VkMemoryAllocateInfo allocate = { VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO };
		allocate.allocationSize = requirements.size;
		const VkMemoryPropertyFlags wanted = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
		for (uint32_t i = 0; i < memory_properties.memoryTypeCount; i++) {
			if ((requirements.memoryTypeBits & (1u << i)) && (memory_properties.memoryTypes[i].propertyFlags & wanted) == wanted) {
				allocate.memoryTypeIndex = i;
				break;
			}
		}
		VkDeviceMemory memory = VK_NULL_HANDLE;
		vkAllocateMemory(device, &allocate, nullptr, &memory);
		vkBindBufferMemory(device, buffer, memory, 0);
		void *mapped = nullptr;
		vkMapMemory(device, memory, 0, p_size, 0, &mapped);
		if (p_data) {
			memcpy(mapped, p_data, p_size);
		} else {
			memset(mapped, 0, p_size);
		}
		vkUnmapMemory(device, memory);
		buffers.push_back({ buffer, memory });
		if (r_memory) {
			*r_memory = memory;
		}
		return buffer;
	}

	uint32_t graphics_family() const { return queue_family; }

	~Gpu() {
		for (const std::pair<VkBuffer, VkDeviceMemory> &b : buffers) {
			vkDestroyBuffer(device, b.first, nullptr);
			vkFreeMemory(device, b.second, nullptr);
		}
		if (device) {
			vkDestroyDevice(device, nullptr);
		}
		if (instance) {
			vkDestroyInstance(instance, nullptr);
		}
	}
};

std::vector<uint32_t> compile_shader() {
	const std::string out = (std::filesystem::temp_directory_path() / ("ozmar_surface_fetch_" + std::to_string(getpid()) + ".spv")).string();
	if (!run({ "glslangValidator", "-V", "-o", out.c_str(), OZMAR_TEST_DATA "/servers/surface_fetch.vert" })) {
		return {};
	}
	std::ifstream file(out, std::ios::binary);
	std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	std::remove(out.c_str());
	std::vector<uint32_t> words(bytes.size() / 4);
	memcpy(words.data(), bytes.data(), words.size() * 4);
	return words;
}

// Draws the surface's vertices as points with rasterisation off and reads back what the shader
// fetched. Runs in a child process (see fetch_in_child).
bool fetch_on_gpu(const RS::SurfaceData &surface, const uint32_t *offsets, uint32_t vertex_stride, uint32_t attribute_stride, uint32_t skin_stride, const std::vector<uint32_t> &spirv, std::vector<Fetched> &r_fetched, std::string &r_error) {
	const int VERTICES = int(surface.vertex_count);
	Gpu gpu;
	if (!gpu.start()) {
		r_error = gpu.error;
		return false;
	}
	VkDevice device = gpu.device;

	const VkBuffer streams[3] = {
		gpu.buffer(VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, surface.vertex_data.size(), surface.vertex_data.ptr()),
		gpu.buffer(VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, surface.attribute_data.size(), surface.attribute_data.ptr()),
		gpu.buffer(VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, surface.skin_data.size(), surface.skin_data.ptr()),
	};
	VkDeviceMemory output_memory = VK_NULL_HANDLE;
	const VkBuffer output = gpu.buffer(VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, sizeof(Fetched) * VERTICES, nullptr, &output_memory);

	VkShaderModuleCreateInfo module_info = { VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO };
	module_info.codeSize = spirv.size() * 4;
	module_info.pCode = spirv.data();
	VkShaderModule module = VK_NULL_HANDLE;
	if (vkCreateShaderModule(device, &module_info, nullptr, &module) != VK_SUCCESS) {
		r_error = "shader module refused";
		return false;
	}

	VkDescriptorSetLayoutBinding binding = { 0, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, VK_SHADER_STAGE_VERTEX_BIT, nullptr };
	VkDescriptorSetLayoutCreateInfo set_layout_info = { VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO };
	set_layout_info.bindingCount = 1;
	set_layout_info.pBindings = &binding;
	VkDescriptorSetLayout set_layout = VK_NULL_HANDLE;
	vkCreateDescriptorSetLayout(device, &set_layout_info, nullptr, &set_layout);
	VkDescriptorPoolSize pool_size = { VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1 };
	VkDescriptorPoolCreateInfo pool_info = { VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO };
	pool_info.maxSets = 1;
	pool_info.poolSizeCount = 1;
	pool_info.pPoolSizes = &pool_size;
	VkDescriptorPool pool = VK_NULL_HANDLE;
	vkCreateDescriptorPool(device, &pool_info, nullptr, &pool);
	VkDescriptorSetAllocateInfo set_info = { VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO };
	set_info.descriptorPool = pool;
	set_info.descriptorSetCount = 1;
	set_info.pSetLayouts = &set_layout;
	VkDescriptorSet set = VK_NULL_HANDLE;
	vkAllocateDescriptorSets(device, &set_info, &set);
	VkDescriptorBufferInfo output_info = { output, 0, VK_WHOLE_SIZE };
	VkWriteDescriptorSet write = { VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET };
	write.dstSet = set;
	write.descriptorCount = 1;
	write.descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
	write.pBufferInfo = &output_info;
	vkUpdateDescriptorSets(device, 1, &write, 0, nullptr);

	VkPipelineLayoutCreateInfo layout_info = { VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO };
	layout_info.setLayoutCount = 1;
	layout_info.pSetLayouts = &set_layout;
	VkPipelineLayout layout = VK_NULL_HANDLE;
	vkCreatePipelineLayout(device, &layout_info, nullptr, &layout);

	VkSubpassDescription subpass = {};
	subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
	VkRenderPassCreateInfo pass_info = { VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO };
	pass_info.subpassCount = 1;
	pass_info.pSubpasses = &subpass;
	VkRenderPass pass = VK_NULL_HANDLE;
	vkCreateRenderPass(device, &pass_info, nullptr, &pass);
	VkFramebufferCreateInfo framebuffer_info = { VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO };
	framebuffer_info.renderPass = pass;
	framebuffer_info.width = 1;
	framebuffer_info.height = 1;
	framebuffer_info.layers = 1;
	VkFramebuffer framebuffer = VK_NULL_HANDLE;
	vkCreateFramebuffer(device, &framebuffer_info, nullptr, &framebuffer);

	// The streams as the renderers declare them.
	const VkVertexInputBindingDescription bindings[3] = {
		{ 0, vertex_stride, VK_VERTEX_INPUT_RATE_VERTEX },
		{ 1, attribute_stride, VK_VERTEX_INPUT_RATE_VERTEX },
		{ 2, skin_stride, VK_VERTEX_INPUT_RATE_VERTEX },
	};
	const VkVertexInputAttributeDescription attributes[6] = {
		{ 0, 0, VK_FORMAT_R32G32B32_SFLOAT, offsets[RS::ARRAY_VERTEX] },
		{ 1, 0, VK_FORMAT_A2B10G10R10_UNORM_PACK32, offsets[RS::ARRAY_NORMAL] },
		{ 2, 0, VK_FORMAT_A2B10G10R10_UNORM_PACK32, offsets[RS::ARRAY_TANGENT] },
		{ 3, 1, VK_FORMAT_R8G8B8A8_UNORM, offsets[RS::ARRAY_COLOR] },
		{ 4, 2, VK_FORMAT_R16G16B16A16_UINT, offsets[RS::ARRAY_BONES] },
		{ 5, 2, VK_FORMAT_R16G16B16A16_UNORM, offsets[RS::ARRAY_WEIGHTS] },
	};
	VkPipelineVertexInputStateCreateInfo input = { VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO };
	input.vertexBindingDescriptionCount = 3;
	input.pVertexBindingDescriptions = bindings;
	input.vertexAttributeDescriptionCount = 6;
	input.pVertexAttributeDescriptions = attributes;
	VkPipelineInputAssemblyStateCreateInfo assembly = { VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO };
	assembly.topology = VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
	VkViewport viewport = { 0, 0, 1, 1, 0, 1 };
	VkRect2D scissor = { { 0, 0 }, { 1, 1 } };
	VkPipelineViewportStateCreateInfo viewport_state = { VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO };
	viewport_state.viewportCount = 1;
	viewport_state.pViewports = &viewport;
	viewport_state.scissorCount = 1;
	viewport_state.pScissors = &scissor;
	VkPipelineRasterizationStateCreateInfo raster = { VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO };
	raster.rasterizerDiscardEnable = VK_TRUE;
	raster.lineWidth = 1.0f;
	VkPipelineMultisampleStateCreateInfo multisample = { VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO };
	multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
	VkPipelineShaderStageCreateInfo stage = { VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO };
	stage.stage = VK_SHADER_STAGE_VERTEX_BIT;
	stage.module = module;
	stage.pName = "main";
	VkGraphicsPipelineCreateInfo pipeline_info = { VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO };
	pipeline_info.stageCount = 1;
	pipeline_info.pStages = &stage;
	pipeline_info.pVertexInputState = &input;
	pipeline_info.pInputAssemblyState = &assembly;
	pipeline_info.pViewportState = &viewport_state;
	pipeline_info.pRasterizationState = &raster;
	pipeline_info.pMultisampleState = &multisample;
	pipeline_info.layout = layout;
	pipeline_info.renderPass = pass;
	VkPipeline pipeline = VK_NULL_HANDLE;
	if (vkCreateGraphicsPipelines(device, VK_NULL_HANDLE, 1, &pipeline_info, nullptr, &pipeline) != VK_SUCCESS) {
		r_error = "pipeline refused";
		return false;
	}

	VkCommandPoolCreateInfo command_pool_info = { VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO };
	command_pool_info.queueFamilyIndex = gpu.graphics_family();
	VkCommandPool command_pool = VK_NULL_HANDLE;
	vkCreateCommandPool(device, &command_pool_info, nullptr, &command_pool);
	VkCommandBufferAllocateInfo command_info = { VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO };
	command_info.commandPool = command_pool;
	command_info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
	command_info.commandBufferCount = 1;
	VkCommandBuffer commands = VK_NULL_HANDLE;
	vkAllocateCommandBuffers(device, &command_info, &commands);
	VkCommandBufferBeginInfo begin = { VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO };
	vkBeginCommandBuffer(commands, &begin);
	VkRenderPassBeginInfo pass_begin = { VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO };
	pass_begin.renderPass = pass;
	pass_begin.framebuffer = framebuffer;
	pass_begin.renderArea = scissor;
	vkCmdBeginRenderPass(commands, &pass_begin, VK_SUBPASS_CONTENTS_INLINE);
	vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
	vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &set, 0, nullptr);
	const VkDeviceSize zero[3] = { 0, 0, 0 };
	vkCmdBindVertexBuffers(commands, 0, 3, streams, zero);
	vkCmdDraw(commands, VERTICES, 1, 0, 0);
	vkCmdEndRenderPass(commands);
	vkEndCommandBuffer(commands);
	VkSubmitInfo submit = { VK_STRUCTURE_TYPE_SUBMIT_INFO };
	submit.commandBufferCount = 1;
	submit.pCommandBuffers = &commands;
	if (vkQueueSubmit(gpu.queue, 1, &submit, VK_NULL_HANDLE) != VK_SUCCESS) {
		r_error = "submit refused";
		return false;
	}
	vkQueueWaitIdle(gpu.queue);

	r_fetched.resize(VERTICES);
	void *mapped = nullptr;
	vkMapMemory(device, output_memory, 0, sizeof(Fetched) * VERTICES, 0, &mapped);
	memcpy(r_fetched.data(), mapped, sizeof(Fetched) * VERTICES);
	vkUnmapMemory(device, output_memory);

	vkDestroyCommandPool(device, command_pool, nullptr);
	vkDestroyPipeline(device, pipeline, nullptr);
	vkDestroyFramebuffer(device, framebuffer, nullptr);
	vkDestroyRenderPass(device, pass, nullptr);
	vkDestroyPipelineLayout(device, layout, nullptr);
	vkDestroyDescriptorPool(device, pool, nullptr);
	vkDestroyDescriptorSetLayout(device, set_layout, nullptr);
	vkDestroyShaderModule(device, module, nullptr);

	return true;
}

// The driver keeps blocks of its own (some allocated from its compiled shaders) until the
// process ends, which the leak checker would report; a child process that ends with _exit
// keeps them out of this one.
bool fetch_in_child(const RS::SurfaceData &p_surface, const uint32_t *p_offsets, uint32_t p_vertex_stride, uint32_t p_attribute_stride, uint32_t p_skin_stride, const std::vector<uint32_t> &p_spirv, std::vector<Fetched> &r_fetched, std::string &r_error) {
	int fds[2];
	if (pipe(fds) != 0) {
		r_error = "no pipe";
		return false;
	}
	const pid_t child = fork();
	if (child == 0) {
		close(fds[0]);
		std::vector<Fetched> fetched;
		std::string error;
		const bool ok = fetch_on_gpu(p_surface, p_offsets, p_vertex_stride, p_attribute_stride, p_skin_stride, p_spirv, fetched, error);
		const uint32_t header[2] = { ok ? 1u : 0u, uint32_t(ok ? fetched.size() * sizeof(Fetched) : error.size()) };
		bool sent = write(fds[1], header, sizeof(header)) == ssize_t(sizeof(header));
		const void *body = ok ? static_cast<const void *>(fetched.data()) : static_cast<const void *>(error.data());
		sent = sent && write(fds[1], body, header[1]) == ssize_t(header[1]);
		_exit(sent ? 0 : 1);
	}
	close(fds[1]);
	uint32_t header[2] = {};
	std::vector<char> body;
	bool received = read(fds[0], header, sizeof(header)) == ssize_t(sizeof(header));
	if (received) {
		body.resize(header[1]);
		size_t got = 0;
		while (got < body.size()) {
			const ssize_t n = read(fds[0], body.data() + got, body.size() - got);
			if (n <= 0) {
				break;
			}
			got += size_t(n);
		}
		received = got == body.size();
	}
	close(fds[0]);
	int status = 0;
	waitpid(child, &status, 0);
	if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
		r_error = "the GPU child failed";
		return false;
	}
	if (!header[0]) {
		r_error.assign(body.begin(), body.end());
		return false;
	}
	r_fetched.resize(body.size() / sizeof(Fetched));
	memcpy(r_fetched.data(), body.data(), body.size());
	return true;
}

TEST(SurfaceOnGpu, VertexFetchEqualsTheCpuUnpacking) {
	RecordingRenderingServer server;
	constexpr int VERTICES = 97;
	Array arrays;
	arrays.resize(RS::ARRAY_MAX);
	PackedVector3Array positions, normals;
	PackedFloat32Array tangents, weights;
	PackedColorArray colors;
	PackedInt32Array bones;
	uint32_t seed = 11;
	auto next = [&seed]() {
		seed = seed * 1664525u + 1013904223u;
		return float(seed >> 8) / float(1 << 24);
	};
	for (int i = 0; i < VERTICES; i++) {
		positions.push_back(Vector3(next(), next(), next()) * 10.0f - Vector3(5, 5, 5));
		normals.push_back(Vector3(next() * 2 - 1, next() * 2 - 1, next() * 2 - 1).normalized());
		for (int k = 0; k < 4; k++) {
			tangents.push_back(next() * 2 - 1);
			bones.push_back(int(next() * 65535));
			weights.push_back(next());
		}
		colors.push_back(Color(next(), next(), next(), next()));
	}
	arrays[RS::ARRAY_VERTEX] = positions;
	arrays[RS::ARRAY_NORMAL] = normals;
	arrays[RS::ARRAY_TANGENT] = tangents;
	arrays[RS::ARRAY_COLOR] = colors;
	arrays[RS::ARRAY_BONES] = bones;
	arrays[RS::ARRAY_WEIGHTS] = weights;
	RS::SurfaceData surface;
	ASSERT_EQ(server.mesh_create_surface_data_from_arrays(&surface, RS::PRIMITIVE_POINTS, arrays), OK);
	const Array cpu = server.mesh_create_arrays_from_surface_data(surface);
	uint32_t offsets[RS::ARRAY_MAX];
	uint32_t vertex_stride, attribute_stride, skin_stride;
	server.mesh_surface_make_offsets_from_format(surface.format, VERTICES, 0, offsets, vertex_stride, attribute_stride, skin_stride);

	const std::vector<uint32_t> spirv = compile_shader();
	ASSERT_FALSE(spirv.empty()) << "glslangValidator failed";
	std::vector<Fetched> fetched;
	std::string error;
	ASSERT_TRUE(fetch_in_child(surface, offsets, vertex_stride, attribute_stride, skin_stride, spirv, fetched, error)) << error;
	ASSERT_EQ(int(fetched.size()), VERTICES);

	// The unorm channels come back in [0, 1]; the CPU unpacking maps normals and tangents to
	// [-1, 1] as 2 q - 1. Both decode the same fields, so they agree to rounding.
	const PackedVector3Array cpu_positions = cpu[RS::ARRAY_VERTEX];
	const PackedVector3Array cpu_normals = cpu[RS::ARRAY_NORMAL];
	const PackedFloat32Array cpu_tangents = cpu[RS::ARRAY_TANGENT];
	const PackedColorArray cpu_colors = cpu[RS::ARRAY_COLOR];
	const PackedInt32Array cpu_bones = cpu[RS::ARRAY_BONES];
	const PackedFloat32Array cpu_weights = cpu[RS::ARRAY_WEIGHTS];
	constexpr float EPSILON = 1e-6f;
	for (int v = 0; v < VERTICES; v++) {
		const Fetched &f = fetched[v];
		for (int k = 0; k < 3; k++) {
			EXPECT_EQ(f.position[k], cpu_positions[v][k]) << v;
			EXPECT_NEAR(f.normal[k] * 2.0f - 1.0f, cpu_normals[v][k], EPSILON) << v;
			EXPECT_NEAR(f.tangent[k] * 2.0f - 1.0f, cpu_tangents[v * 4 + k], EPSILON) << v;
		}
		EXPECT_NEAR(f.tangent[3] * 2.0f - 1.0f, cpu_tangents[v * 4 + 3], EPSILON) << v;
		for (int k = 0; k < 4; k++) {
			const Color &c = cpu_colors[v];
			const float channel[4] = { c.r, c.g, c.b, c.a };
			EXPECT_NEAR(f.color[k], channel[k], EPSILON) << v;
			EXPECT_EQ(int(f.bones[k]), cpu_bones[v * 4 + k]) << v;
			EXPECT_NEAR(f.weights[k], cpu_weights[v * 4 + k], EPSILON) << v;
		}
	}
}

} // namespace
