#include "servers/rendering/rendering_server_default.h"

#include "core/config/project_settings.h"
#include "core/object/message_queue.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/variant/callable.h"

std::atomic<int> RenderingServerDefault::changes{ 0 };

namespace {

// Emits a signal of the server when the main thread's deferred calls run, so that scripts
// connected to the frame signals never run on the render thread.
class FrameSignalCallable : public CallableCustom {
	ObjectID server;
	StringName signal;

	static bool _equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool _less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }

public:
	FrameSignalCallable(ObjectID p_server, const StringName &p_signal)
		: server(p_server), signal(p_signal) {}
	uint32_t hash() const override { return uint32_t(uint64_t(server)); }
	String get_as_text() const override { return "RenderingServer::" + String(signal); }
	CompareEqualFunc get_equal_function() const override { return _equal; }
	CompareLessFunc get_less_function() const override { return _less; }
	ObjectID get_object_id() const override { return server; }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		r_call_error.error = Callable::CallError::CALL_OK;
		Object *object = ObjectDB::get_instance(server);
		if (object) {
			object->emit_signalp(signal, nullptr, 0);
		}
	}
};

} // namespace

bool RenderingServerDefault::_can_wait() const {
	return flusher_running.load(std::memory_order_acquire);
}

// Construction

RenderingServerDefault::RenderingServerDefault(bool p_create_thread)
	: command_queue(p_create_thread) {
	RenderingServer::register_settings();
	create_thread = p_create_thread;
	server_thread.store(create_thread ? NO_THREAD : Thread::get_caller_id(), std::memory_order_release);
	// Without a render thread the constructing thread flushes in force_sync and its own calls.
	flusher_running.store(!create_thread, std::memory_order_release);
	RenderingServerGlobals::threaded = create_thread;

	RenderingServerGlobals::canvas = memnew(RendererCanvasCull);
	RenderingServerGlobals::viewport = memnew(RendererViewport);
	scene_cull = memnew(RendererSceneCull);
	RenderingServerGlobals::scene = scene_cull;

	RendererCompositor *compositor = RendererCompositor::create();
	CRASH_COND_MSG(!compositor, "No renderer could be created: no rendering driver installed its compositor.");
	RenderingServerGlobals::rasterizer = compositor;
	RenderingServerGlobals::utilities = compositor->get_utilities();
	RenderingServerGlobals::light_storage = compositor->get_light_storage();
	RenderingServerGlobals::material_storage = compositor->get_material_storage();
	RenderingServerGlobals::mesh_storage = compositor->get_mesh_storage();
	RenderingServerGlobals::particles_storage = compositor->get_particles_storage();
	RenderingServerGlobals::texture_storage = compositor->get_texture_storage();
	RenderingServerGlobals::gi = compositor->get_gi();
	RenderingServerGlobals::fog = compositor->get_fog();
	RenderingServerGlobals::canvas_render = compositor->get_canvas();
	scene_cull->set_scene_render(compositor->get_scene());

	frame_profile_frame = 0;
}

RenderingServerDefault::~RenderingServerDefault() {
	// A render thread still running would touch the components freed below.
	if (render_thread.is_started()) {
		finish();
	}
	memdelete(RenderingServerGlobals::canvas);
	memdelete(RenderingServerGlobals::viewport);
	memdelete(RenderingServerGlobals::rasterizer);
	memdelete(scene_cull);
	scene_cull = nullptr;
	RenderingServerGlobals::canvas = nullptr;
	RenderingServerGlobals::viewport = nullptr;
	RenderingServerGlobals::scene = nullptr;
	RenderingServerGlobals::rasterizer = nullptr;
	RenderingServerGlobals::utilities = nullptr;
	RenderingServerGlobals::light_storage = nullptr;
	RenderingServerGlobals::material_storage = nullptr;
	RenderingServerGlobals::mesh_storage = nullptr;
	RenderingServerGlobals::particles_storage = nullptr;
	RenderingServerGlobals::texture_storage = nullptr;
	RenderingServerGlobals::gi = nullptr;
	RenderingServerGlobals::fog = nullptr;
	RenderingServerGlobals::canvas_render = nullptr;
	RenderingServerGlobals::threaded = false;
}

// Render thread and synchronisation

void RenderingServerDefault::init() {
	if (!create_thread) {
		RenderingServerGlobals::rasterizer->initialize();
		return;
	}
	print_verbose("RenderingServerWrapMT: Creating render thread");
	Thread::Settings settings;
	settings.priority = Thread::PRIORITY_HIGH;
	render_thread.start(_thread_callback, this, settings);
	print_verbose("RenderingServerWrapMT: Starting render thread");
	// The renderer's initialisation on a device can take seconds, but not this long.
	const uint64_t limit_usec = 60 * 1000 * 1000;
	uint64_t waited = 0;
	while (!render_thread_up.load(std::memory_order_acquire)) {
		ERR_FAIL_COND_MSG(waited >= limit_usec, "The render thread did not come up within 60 seconds.");
		OS::get_singleton()->delay_usec(1000);
		waited += 1000;
	}
	print_verbose("RenderingServerWrapMT: Finished render thread");
}

void RenderingServerDefault::_thread_callback(void *p_instance) {
	static_cast<RenderingServerDefault *>(p_instance)->_thread_loop();
}

void RenderingServerDefault::_thread_loop() {
	server_thread.store(Thread::get_caller_id(), std::memory_order_release);
	RenderingServerGlobals::rasterizer->initialize();
	flusher_running.store(true, std::memory_order_release);
	render_thread_up.store(true, std::memory_order_release);
	while (!exit_requested.load(std::memory_order_acquire)) {
		command_queue.wait_and_flush();
	}
	// What other threads queued after the exit record still runs.
	command_queue.flush_all();
	flusher_running.store(false, std::memory_order_release);
	command_queue.flush_all();
	_finish();
}

void RenderingServerDefault::_thread_exit() {
	exit_requested.store(true, std::memory_order_release);
}

void RenderingServerDefault::_thread_flush() {
}

void RenderingServerDefault::_thread_draw(bool p_swap_buffers, double p_frame_step) {
	_draw(p_swap_buffers, p_frame_step);
}

void RenderingServerDefault::_finish() {
	if (test_cube.is_valid()) {
		_free(test_cube);
		test_cube = RID();
	}
	RID texture = take_test_texture();
	if (texture.is_valid()) {
		_free(texture);
	}
	texture = take_white_texture();
	if (texture.is_valid()) {
		_free(texture);
	}
	RenderingServerGlobals::rasterizer->finalize();
}

void RenderingServerDefault::finish() {
	ERR_FAIL_COND_MSG(finished, "The rendering server is already finished.");
	finished = true;
	if (!create_thread) {
		_flush_pending();
		flusher_running.store(false, std::memory_order_release);
		_finish();
		return;
	}
	command_queue.push(this, &RenderingServerDefault::_thread_exit);
	if (render_thread.is_started()) {
		render_thread.wait_to_finish();
	}
}

void RenderingServerDefault::force_sync() {
	if (!create_thread) {
		_flush_pending();
		return;
	}
	ERR_FAIL_COND_MSG(!_can_wait(), "No thread runs the rendering server's queue; nothing to wait for.");
	command_queue.push_and_sync(this, &RenderingServerDefault::_thread_flush);
}

void RenderingServerDefault::force_draw(bool p_swap_buffers, double p_frame_step) {
	if (!create_thread) {
		ERR_FAIL_COND_MSG(!_on_server_thread(), "Frames are drawn on the thread that created the rendering server.");
		_draw(p_swap_buffers, p_frame_step);
		return;
	}
	command_queue.push(this, &RenderingServerDefault::_thread_draw, p_swap_buffers, p_frame_step);
}

bool RenderingServerDefault::has_changed() const {
	return changes.load(std::memory_order_relaxed) > 0;
}

// Frame drawing

void RenderingServerDefault::_emit_frame_signal(const StringName &p_signal) {
	if (create_thread && MessageQueue::get_singleton()) {
		MessageQueue::get_singleton()->push_callablep(Callable(memnew(FrameSignalCallable(get_instance_id(), p_signal))), nullptr, 0);
	} else {
		emit_signalp(p_signal, nullptr, 0);
	}
}

void RenderingServerDefault::_swap_out_callbacks(List<Callable> &r_callbacks) {
	MutexLock lock(frame_lock);
	r_callbacks = frame_drawn_callbacks;
	frame_drawn_callbacks.clear();
}

void RenderingServerDefault::_call_frame_drawn_callbacks() {
	// Requests made while these run wait for the next frame.
	List<Callable> callbacks;
	_swap_out_callbacks(callbacks);
	for (const Callable &callback : callbacks) {
		if (create_thread && MessageQueue::get_singleton()) {
			MessageQueue::get_singleton()->push_callablep(callback, nullptr, 0, true);
			continue;
		}
		Variant ret;
		Callable::CallError error;
		callback.callp(nullptr, 0, ret, error);
		if (error.error != Callable::CallError::CALL_OK) {
			ERR_PRINT("Error calling frame drawn function: " + Variant::get_callable_error_text(callback, nullptr, 0, error));
		}
	}
}

void RenderingServerDefault::_draw(bool p_swap_buffers, double p_frame_step) {
	_emit_frame_signal("frame_pre_draw");
	changes.store(0, std::memory_order_relaxed);

	RendererCompositor *compositor = RenderingServerGlobals::rasterizer;
	RendererUtilities *utilities = RenderingServerGlobals::utilities;
	compositor->begin_frame(p_frame_step);
	if (utilities->capturing_timestamps) {
		utilities->capture_timestamps_begin();
	}
	const uint64_t t0 = OS::get_singleton()->get_ticks_usec();
	RenderingServerGlobals::scene->update();
	frame_setup_time = double(OS::get_singleton()->get_ticks_usec() - t0) / 1000.0;
	RenderingServerGlobals::particles_storage->update_particles();
	RenderingServerGlobals::scene->render_probes();
	RenderingServerGlobals::viewport->draw_viewports();
	RenderingServerGlobals::canvas_render->update();
	compositor->end_frame(p_swap_buffers);

	RenderingServerGlobals::canvas->update_visibility_notifiers();
	RenderingServerGlobals::scene->update_visibility_notifiers();

	_call_frame_drawn_callbacks();
	_emit_frame_signal("frame_post_draw");

	_update_frame_profile();
	if (print_gpu_profile) {
		_print_gpu_profile();
	}
	utilities->update_memory_info();
}

void RenderingServerDefault::_update_frame_profile() {
	RendererUtilities *utilities = RenderingServerGlobals::utilities;
	// Read once: the count may not change between sizing the profile and filling it.
	const uint32_t count = utilities->get_captured_timestamps_count();
	if (count) {
		Vector<FrameProfileEntry> profile;
		const bool capturing = utilities->capturing_timestamps;
		if (capturing) {
			profile.resize(count);
		}
		const uint64_t base_cpu = utilities->get_captured_timestamp_cpu_time(0);
		const uint64_t base_gpu = utilities->get_captured_timestamp_gpu_time(0);
		for (uint32_t i = 0; i < count; i++) {
			const uint64_t time_cpu = utilities->get_captured_timestamp_cpu_time(i);
			const uint64_t time_gpu = utilities->get_captured_timestamp_gpu_time(i);
			const String name = utilities->get_captured_timestamp_name(i);
			if (name.begins_with("vp_")) {
				RenderingServerGlobals::viewport->handle_timestamp(name, time_cpu, time_gpu);
			}
			if (capturing) {
				FrameProfileEntry &entry = profile.write[i];
				entry.gpu_msec = double((time_gpu - base_gpu) / 1000) / 1000.0;
				entry.cpu_msec = double(time_cpu - base_cpu) / 1000.0;
				entry.name = name;
			}
		}
		MutexLock lock(frame_lock);
		frame_profile = profile;
	}
	MutexLock lock(frame_lock);
	frame_profile_frame = utilities->get_captured_timestamps_frame();
}

void RenderingServerDefault::_print_gpu_profile() {
	OS *os = OS::get_singleton();
	if (gpu_profile_ticks_from == 0) {
		gpu_profile_ticks_from = os->get_ticks_usec();
	}
	Vector<FrameProfileEntry> profile;
	{
		MutexLock lock(frame_lock);
		profile = frame_profile;
	}
	for (int i = 0; i < profile.size() - 1; i++) {
		const String &name = profile[i].name;
		if (!name.is_empty() && (name[0] == '<' || name[0] == '>')) {
			continue;
		}
		const double time = profile[i + 1].gpu_msec - profile[i].gpu_msec;
		float *sum = gpu_profile_frame_times.value_pointer(name);
		if (sum) {
			*sum = float(*sum + time);
		} else {
			gpu_profile_frame_times.insert(name, float(time));
		}
	}
	const double total = profile.is_empty() ? 0.0 : profile[profile.size() - 1].gpu_msec;
	gpu_profile_frame_count++;
	const uint64_t elapsed = os->get_ticks_usec() - gpu_profile_ticks_from;
	if (elapsed > 1000000) {
		print_line("GPU PROFILE (total " + String::num(total) + "ms): ");
		for (const HashMapEntry<String, float> &E : gpu_profile_frame_times) {
			const double average = double(E.value) / gpu_profile_frame_count;
			if (average > double(0.01f)) {
				print_line("\t-" + E.key + ": " + String::num(average) + "ms");
			}
		}
		gpu_profile_frame_times.clear();
		gpu_profile_ticks_from = os->get_ticks_usec();
		gpu_profile_frame_count = 0;
	}
}

void RenderingServerDefault::_free(RID p_rid) {
	if (p_rid.is_null()) {
		return;
	}
	if (RenderingServerGlobals::utilities->free(p_rid)) {
		return;
	}
	if (RenderingServerGlobals::canvas->free(p_rid)) {
		return;
	}
	if (RenderingServerGlobals::viewport->free(p_rid)) {
		return;
	}
	RenderingServerGlobals::scene->free(p_rid);
}

void RenderingServerDefault::free_rid(RID p_rid) {
	_queue(this, &RenderingServerDefault::_free, p_rid);
}

void RenderingServerDefault::request_frame_drawn_callback(const Callable &p_callable) {
	MutexLock lock(frame_lock);
	frame_drawn_callbacks.push_back(p_callable);
}

Vector<RenderingServer::FrameProfileEntry> RenderingServerDefault::get_frame_profile() {
	MutexLock lock(frame_lock);
	return frame_profile;
}

uint64_t RenderingServerDefault::get_frame_profile_frame() {
	MutexLock lock(frame_lock);
	return frame_profile_frame;
}

double RenderingServerDefault::get_frame_setup_time_cpu() const {
	return frame_setup_time;
}

void RenderingServerDefault::set_timestamp_capture(bool p_enable) {
	RenderingServerGlobals::utilities->capturing_timestamps = p_enable;
}

void RenderingServerDefault::set_print_gpu_profile(bool p_enable) {
	RenderingServerGlobals::utilities->capturing_timestamps = p_enable;
	print_gpu_profile = p_enable;
}

void RenderingServerDefault::gi_set_use_half_resolution(bool p_enable) {
	_count_change();
	_queue(RenderingServerGlobals::scene, &RendererScene::gi_set_use_half_resolution, p_enable);
}

void RenderingServerDefault::set_window_vsync_mode(int p_mode, int p_window) {
	_count_change();
	_queue(RenderingServerGlobals::viewport, &RendererViewport::set_window_vsync_mode, p_mode, p_window);
}

void RenderingServerDefault::set_default_clear_color(const Color &p_color) {
	RenderingServerGlobals::texture_storage->default_clear_color = p_color;
}

bool RenderingServerDefault::has_feature(Features p_feature) const {
	return false;
}

bool RenderingServerDefault::is_opengl_renderer() {
	return RenderingServerGlobals::rasterizer->is_opengl();
}

RID RenderingServerDefault::mesh_create_from_surfaces(const Vector<SurfaceData> &p_surfaces, int p_blend_shape_count) {
	RendererMeshStorage *storage = RenderingServerGlobals::mesh_storage;
	RID mesh = storage->mesh_allocate();
	if (RenderingServerGlobals::texture_storage->can_create_resources_off_thread()) {
		storage->mesh_initialize(mesh);
		storage->mesh_set_blend_shape_count(mesh, p_blend_shape_count);
		for (int i = 0; i < p_surfaces.size(); i++) {
			storage->mesh_add_surface(mesh, p_surfaces[i]);
		}
		return mesh;
	}
	_initialize(storage, &RendererMeshStorage::mesh_initialize, mesh);
	_queue(storage, &RendererMeshStorage::mesh_set_blend_shape_count, mesh, p_blend_shape_count);
	for (int i = 0; i < p_surfaces.size(); i++) {
		_queue(storage, &RendererMeshStorage::mesh_add_surface, mesh, p_surfaces[i]);
	}
	return mesh;
}

RID RenderingServerDefault::get_test_cube() {
	if (test_cube.is_null()) {
		test_cube = _make_test_cube();
	}
	return test_cube;
}

RenderingServer *create_rendering_server(bool p_separate_render_thread) {
	RenderingServerDefault *server = memnew(RenderingServerDefault(p_separate_render_thread));
	server->init();
	return server;
}

void destroy_rendering_server(RenderingServer *p_server) {
	if (!p_server) {
		return;
	}
	p_server->finish();
	memdelete(p_server);
}
