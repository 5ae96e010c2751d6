#include "core/config/project_settings.h"
#include "servers/rendering/rendering_server.h"

namespace {

struct RenderingSetting {
	const char *key;
	Variant value;
	bool restart_if_changed;
	bool basic;
	// Variant::NIL when the key has no editor description.
	Variant::Type hint_type;
	PropertyHint hint;
	const char *hint_string; // UTF-8.
};

} // namespace

// A key ending in ".mobile" or ".release" overrides the key just above it, so a description is
// attached only once the base key and its overrides are in place.
void RenderingServer::register_settings() {
	const RenderingSetting settings[] = {
		{ "rendering/textures/vram_compression/import_bptc", Variant(false), true, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/textures/vram_compression/import_s3tc", Variant(true), true, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/textures/vram_compression/import_etc", Variant(false), true, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/textures/vram_compression/import_etc2", Variant(true), true, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/textures/lossless_compression/force_png", Variant(false), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/textures/lossless_compression/webp_compression_level", Variant(int64_t(2)), false, false, Variant::INT, PROPERTY_HINT_RANGE, "0,9,1" },
		{ "rendering/limits/time/time_rollover_secs", Variant(int64_t(3600)), false, false, Variant::FLOAT, PROPERTY_HINT_RANGE, "0,10000,1,or_greater" },
		{ "rendering/shadows/directional_shadow/size", Variant(int64_t(4096)), false, false, Variant::INT, PROPERTY_HINT_RANGE, "256,16384" },
		{ "rendering/shadows/directional_shadow/size.mobile", Variant(int64_t(2048)), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/shadows/directional_shadow/soft_shadow_filter_quality", Variant(int64_t(2)), false, false, Variant::INT, PROPERTY_HINT_ENUM, "Hard (Fastest),Soft Very Low (Faster),Soft Low (Fast),Soft Medium (Average),Soft High (Slow),Soft Ultra (Slowest)" },
		{ "rendering/shadows/directional_shadow/soft_shadow_filter_quality.mobile", Variant(int64_t(0)), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/shadows/directional_shadow/16_bits", Variant(true), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/shadows/positional_shadow/soft_shadow_filter_quality", Variant(int64_t(2)), false, false, Variant::INT, PROPERTY_HINT_ENUM, "Hard (Fastest),Soft Very Low (Faster),Soft Low (Fast),Soft Medium (Average),Soft High (Slow),Soft Ultra (Slowest)" },
		{ "rendering/shadows/positional_shadow/soft_shadow_filter_quality.mobile", Variant(int64_t(0)), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/2d/shadow_atlas/size", Variant(int64_t(2048)), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/vulkan/rendering/back_end", Variant(int64_t(0)), true, true, Variant::INT, PROPERTY_HINT_ENUM, "Forward Clustered (Supports Desktop Only),Forward Mobile (Supports Desktop and Mobile)" },
		{ "rendering/vulkan/rendering/back_end.mobile", Variant(int64_t(1)), true, true, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/vulkan/staging_buffer/block_size_kb", Variant(int64_t(256)), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/vulkan/staging_buffer/max_size_mb", Variant(int64_t(128)), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/vulkan/staging_buffer/texture_upload_region_size_px", Variant(int64_t(64)), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/vulkan/descriptor_pools/max_descriptors_per_pool", Variant(int64_t(64)), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/shader_compiler/shader_cache/enabled", Variant(true), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/shader_compiler/shader_cache/compress", Variant(true), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/shader_compiler/shader_cache/use_zstd_compression", Variant(true), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/shader_compiler/shader_cache/strip_debug", Variant(false), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/shader_compiler/shader_cache/strip_debug.release", Variant(true), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/reflections/sky_reflections/roughness_layers", Variant(int64_t(8)), true, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/reflections/sky_reflections/texture_array_reflections", Variant(true), true, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/reflections/sky_reflections/texture_array_reflections.mobile", Variant(false), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/reflections/sky_reflections/ggx_samples", Variant(int64_t(32)), true, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/reflections/sky_reflections/ggx_samples.mobile", Variant(int64_t(16)), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/reflections/sky_reflections/fast_filter_high_quality", Variant(false), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/reflections/reflection_atlas/reflection_size", Variant(int64_t(256)), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/reflections/reflection_atlas/reflection_size.mobile", Variant(int64_t(128)), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/reflections/reflection_atlas/reflection_count", Variant(int64_t(64)), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/global_illumination/gi/use_half_resolution", Variant(false), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/global_illumination/voxel_gi/quality", Variant(int64_t(0)), false, false, Variant::INT, PROPERTY_HINT_ENUM, "Low (4 Cones - Fast),High (6 Cones - Slow)" },
		{ "rendering/shading/overrides/force_vertex_shading", Variant(false), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/shading/overrides/force_vertex_shading.mobile", Variant(true), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/shading/overrides/force_lambert_over_burley", Variant(false), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/shading/overrides/force_lambert_over_burley.mobile", Variant(true), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/driver/depth_prepass/enable", Variant(true), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/driver/depth_prepass/disable_for_vendors", Variant(String("PowerVR,Mali,Adreno,Apple")), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/textures/default_filters/use_nearest_mipmap_filter", Variant(false), true, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/textures/default_filters/anisotropic_filtering_level", Variant(int64_t(2)), true, false, Variant::INT, PROPERTY_HINT_ENUM, "Disabled (Fastest),2× (Faster),4× (Fast),8× (Average),16× (Slow)" },
		{ "rendering/camera/depth_of_field/depth_of_field_bokeh_shape", Variant(int64_t(1)), false, false, Variant::INT, PROPERTY_HINT_ENUM, "Box (Fast),Hexagon (Average),Circle (Slowest)" },
		{ "rendering/camera/depth_of_field/depth_of_field_bokeh_quality", Variant(int64_t(1)), false, false, Variant::INT, PROPERTY_HINT_ENUM, "Very Low (Fastest),Low (Fast),Medium (Average),High (Slow)" },
		{ "rendering/camera/depth_of_field/depth_of_field_use_jitter", Variant(false), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/environment/ssao/quality", Variant(int64_t(2)), false, false, Variant::INT, PROPERTY_HINT_ENUM, "Very Low (Fast),Low (Fast),Medium (Average),High (Slow),Ultra (Custom)" },
		{ "rendering/environment/ssao/half_size", Variant(true), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/environment/ssao/adaptive_target", Variant(0.5), false, false, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.0,1.0,0.01" },
		{ "rendering/environment/ssao/blur_passes", Variant(int64_t(2)), false, false, Variant::INT, PROPERTY_HINT_RANGE, "0,6" },
		{ "rendering/environment/ssao/fadeout_from", Variant(50.0), false, false, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.0,512,0.1,or_greater" },
		{ "rendering/environment/ssao/fadeout_to", Variant(300.0), false, false, Variant::FLOAT, PROPERTY_HINT_RANGE, "64,65536,0.1,or_greater" },
		{ "rendering/environment/ssil/quality", Variant(int64_t(2)), false, false, Variant::INT, PROPERTY_HINT_ENUM, "Very Low (Fast),Low (Fast),Medium (Average),High (Slow),Ultra (Custom)" },
		{ "rendering/environment/ssil/half_size", Variant(true), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/environment/ssil/adaptive_target", Variant(0.5), false, false, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.0,1.0,0.01" },
		{ "rendering/environment/ssil/blur_passes", Variant(int64_t(4)), false, false, Variant::INT, PROPERTY_HINT_RANGE, "0,6" },
		{ "rendering/environment/ssil/fadeout_from", Variant(50.0), false, false, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.0,512,0.1,or_greater" },
		{ "rendering/environment/ssil/fadeout_to", Variant(300.0), false, false, Variant::FLOAT, PROPERTY_HINT_RANGE, "64,65536,0.1,or_greater" },
		{ "rendering/anti_aliasing/screen_space_roughness_limiter/enabled", Variant(true), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/anti_aliasing/screen_space_roughness_limiter/amount", Variant(0.25), false, false, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.01,4.0,0.01" },
		{ "rendering/anti_aliasing/screen_space_roughness_limiter/limit", Variant(0.18), false, false, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.01,1.0,0.01" },
		{ "rendering/scaling_3d/mode", Variant(int64_t(0)), false, false, Variant::INT, PROPERTY_HINT_ENUM, "Bilinear (Fastest),FSR 1.0 (Fast)" },
		{ "rendering/scaling_3d/scale", Variant(1.0), false, false, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.25,2.0,0.01" },
		{ "rendering/scaling_3d/fsr_sharpness", Variant(double(0.2f)), false, false, Variant::FLOAT, PROPERTY_HINT_RANGE, "0,2,0.1" },
		{ "rendering/scaling_3d/fsr_mipmap_bias", Variant(0.0), false, false, Variant::FLOAT, PROPERTY_HINT_RANGE, "-2,2,0.1" },
		{ "rendering/textures/decals/filter", Variant(int64_t(3)), false, false, Variant::INT, PROPERTY_HINT_ENUM, "Nearest (Fast),Nearest+Mipmaps,Linear,Linear+Mipmaps,Linear+Mipmaps Anisotropic (Slow)" },
		{ "rendering/textures/light_projectors/filter", Variant(int64_t(3)), false, false, Variant::INT, PROPERTY_HINT_ENUM, "Nearest (Fast),Nearest+Mipmaps,Linear,Linear+Mipmaps,Linear+Mipmaps Anisotropic (Slow)" },
		{ "rendering/occlusion_culling/occlusion_rays_per_thread", Variant(int64_t(512)), true, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/occlusion_culling/bvh_build_quality", Variant(int64_t(2)), true, false, Variant::INT, PROPERTY_HINT_ENUM, "Low,Medium,High" },
		{ "rendering/environment/glow/upscale_mode", Variant(int64_t(1)), false, false, Variant::INT, PROPERTY_HINT_ENUM, "Linear (Fast),Bicubic (Slow)" },
		{ "rendering/environment/glow/upscale_mode.mobile", Variant(int64_t(0)), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/environment/glow/use_high_quality", Variant(false), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/environment/screen_space_reflection/roughness_quality", Variant(int64_t(1)), false, false, Variant::INT, PROPERTY_HINT_ENUM, "Disabled (Fastest),Low (Fast),Medium (Average),High (Slow)" },
		{ "rendering/environment/subsurface_scattering/subsurface_scattering_quality", Variant(int64_t(1)), false, false, Variant::INT, PROPERTY_HINT_ENUM, "Disabled (Fastest),Low (Fast),Medium (Average),High (Slow)" },
		{ "rendering/environment/subsurface_scattering/subsurface_scattering_scale", Variant(0.05), false, false, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.001,1,0.001" },
		{ "rendering/environment/subsurface_scattering/subsurface_scattering_depth_scale", Variant(0.01), false, false, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.001,1,0.001" },
		{ "rendering/limits/global_shader_variables/buffer_size", Variant(int64_t(65536)), false, false, Variant::NIL, PROPERTY_HINT_NONE, "" },
		{ "rendering/lightmapping/probe_capture/update_speed", Variant(int64_t(15)), false, false, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.001,256,0.001" },
		{ "rendering/global_illumination/sdfgi/probe_ray_count", Variant(int64_t(1)), false, false, Variant::INT, PROPERTY_HINT_ENUM, "8 (Fastest),16,32,64,96,128 (Slowest)" },
		{ "rendering/global_illumination/sdfgi/frames_to_converge", Variant(int64_t(5)), false, false, Variant::INT, PROPERTY_HINT_ENUM, "5 (Less Latency but Lower Quality),10,15,20,25,30 (More Latency but Higher Quality)" },
		{ "rendering/global_illumination/sdfgi/frames_to_update_lights", Variant(int64_t(2)), false, false, Variant::INT, PROPERTY_HINT_ENUM, "1 (Slower),2,4,8,16 (Faster)" },
		{ "rendering/environment/volumetric_fog/volume_size", Variant(int64_t(64)), false, false, Variant::INT, PROPERTY_HINT_RANGE, "16,512,1" },
		{ "rendering/environment/volumetric_fog/volume_depth", Variant(int64_t(64)), false, false, Variant::INT, PROPERTY_HINT_RANGE, "16,512,1" },
		{ "rendering/environment/volumetric_fog/use_filter", Variant(int64_t(1)), false, false, Variant::INT, PROPERTY_HINT_ENUM, "No (Faster),Yes (Higher Quality)" },
		{ "rendering/limits/spatial_indexer/update_iterations_per_frame", Variant(int64_t(10)), false, false, Variant::INT, PROPERTY_HINT_RANGE, "0,1024,1" },
		{ "rendering/limits/spatial_indexer/threaded_cull_minimum_instances", Variant(int64_t(1000)), false, false, Variant::INT, PROPERTY_HINT_RANGE, "32,65536,1" },
		{ "rendering/limits/forward_renderer/threaded_render_minimum_instances", Variant(int64_t(500)), false, false, Variant::INT, PROPERTY_HINT_RANGE, "32,65536,1" },
		{ "rendering/limits/cluster_builder/max_clustered_elements", Variant(int64_t(512)), false, false, Variant::FLOAT, PROPERTY_HINT_RANGE, "32,8192,1" },
		{ "rendering/limits/opengl/max_renderable_elements", Variant(int64_t(65536)), true, false, Variant::INT, PROPERTY_HINT_RANGE, "1024,65536,1" },
		{ "rendering/limits/opengl/max_renderable_lights", Variant(int64_t(32)), true, false, Variant::INT, PROPERTY_HINT_RANGE, "2,256,1" },
		{ "rendering/limits/opengl/max_lights_per_object", Variant(int64_t(8)), true, false, Variant::INT, PROPERTY_HINT_RANGE, "2,1024,1" },
		{ "xr/shaders/enabled", Variant(false), true, true, Variant::NIL, PROPERTY_HINT_NONE, "" },
	};
	ProjectSettings *project = ProjectSettings::get_singleton();
	ERR_FAIL_NULL(project);
	const RenderingSetting *pending = nullptr;
	for (const RenderingSetting &setting : settings) {
		const String key = setting.key;
		const bool is_override = key.ends_with(".mobile") || key.ends_with(".release");
		if (!is_override && pending) {
			project->set_custom_property_info(pending->key, PropertyInfo(pending->hint_type, pending->key, pending->hint, String::from_utf8(pending->hint_string)));
			pending = nullptr;
		}
		global_def(key, setting.value, setting.restart_if_changed, false, setting.basic, false);
		if (!is_override && setting.hint_type != Variant::NIL) {
			pending = &setting;
		}
	}
	if (pending) {
		project->set_custom_property_info(pending->key, PropertyInfo(pending->hint_type, pending->key, pending->hint, String::from_utf8(pending->hint_string)));
	}
}
