#pragma once

// The rendering server of the engine: builds the renderer components, forwards each operation
// to the one component that carries it, and draws one frame each time the main loop asks.
//
// The components are touched only on the server thread: the constructing (main) thread, or the
// server's own render thread when it has one. A call made on the server thread runs at once,
// after whatever other threads queued; a call from elsewhere is queued (and, when it answers
// something, waited for). The allocate step of a create call and the direct calls run on the
// calling thread. The forwarding is expanded from the operation table; what the server does
// itself is written in rendering_server_default.cpp.

#include "core/os/mutex.h"
#include "core/os/thread.h"
#include "core/templates/command_queue_mt.h"
#include "core/templates/hash_map.h"
#include "servers/rendering/renderer_canvas_cull.h"
#include "servers/rendering/renderer_components.h"
#include "servers/rendering/renderer_scene_cull.h"
#include "servers/rendering/renderer_viewport.h"
#include "servers/rendering/rendering_server_globals.h"

#include <atomic>

class RenderingServerDefault : public RenderingServer {
	QZCLASS(RenderingServerDefault, RenderingServer);

	// The synchronous operations that count as a change although they only read (the one direct
	// operation that counts, set_boot_image, is named where direct calls are expanded).
	static constexpr bool _names_equal(const char *p_a, const char *p_b) {
		return *p_a == *p_b && (*p_a == '\0' || _names_equal(p_a + 1, p_b + 1));
	}
	static constexpr bool _counted_sync(const char *p_name) {
		const char *const counted[] = { "sky_bake_panorama", "environment_bake_panorama", "bake_render_uv2", "particles_get_emitting", "particles_is_inactive", "particles_get_current_aabb", "viewport_get_render_info", "global_variable_get_list", "texture_get_info_list" };
		for (const char *name : counted) {
			if (_names_equal(name, p_name)) {
				return true;
			}
		}
		return false;
	}

	// A thread id no thread has: the server thread before the render thread runs.
	static constexpr Thread::ID NO_THREAD = ~Thread::ID(0);

	static std::atomic<int> changes;

	RID test_cube;

	// Guards the callbacks and the profile, which the calling thread and the server thread share.
	mutable Mutex frame_lock;
	List<Callable> frame_drawn_callbacks;
	uint64_t frame_profile_frame = 0;
	Vector<FrameProfileEntry> frame_profile;
	double frame_setup_time = 0.0;
	bool print_gpu_profile = false;
	HashMap<String, float> gpu_profile_frame_times;
	uint64_t gpu_profile_ticks_from = 0;
	uint32_t gpu_profile_frame_count = 0;

	mutable CommandQueueMT command_queue;
	std::atomic<Thread::ID> server_thread{ NO_THREAD };
	std::atomic<bool> exit_requested{ false };
	Thread render_thread;
	std::atomic<bool> render_thread_up{ false };
	// True while a thread will flush the queue again, so a caller may wait for its answer.
	std::atomic<bool> flusher_running{ false };
	bool create_thread = false;
	bool finished = false;

	RendererSceneCull *scene_cull = nullptr;

	bool _on_server_thread() const { return Thread::get_caller_id() == server_thread.load(std::memory_order_acquire); }
	void _flush_pending() const { command_queue.flush_all(); }

	static void _count_change() { changes.fetch_add(1, std::memory_order_relaxed); }

	template <typename T, typename M, typename... A>
	void _queue(T *p_target, M p_method, A &&...p_args) const {
		if (_on_server_thread()) {
			_flush_pending();
			(p_target->*p_method)(std::forward<A>(p_args)...);
		} else {
			command_queue.push(p_target, p_method, std::forward<A>(p_args)...);
		}
	}

	bool _can_wait() const;

	template <typename R, typename T, typename M, typename... A>
	R _sync(T *p_target, M p_method, A &&...p_args) const {
		if (_on_server_thread()) {
			_flush_pending();
			return (p_target->*p_method)(std::forward<A>(p_args)...);
		}
		if constexpr (std::is_void<R>::value) {
			ERR_FAIL_COND_MSG(!_can_wait(), "No thread runs the rendering server's queue; the call is dropped.");
			command_queue.push_and_sync(p_target, p_method, std::forward<A>(p_args)...);
		} else {
			ERR_FAIL_COND_V_MSG(!_can_wait(), R(), "No thread runs the rendering server's queue; the call answers its default.");
			R result{};
			command_queue.push_and_ret(p_target, p_method, std::forward<A>(p_args)..., &result);
			return result;
		}
	}

	template <typename T, typename M, typename... A>
	void _initialize(T *p_target, M p_method, RID p_rid, A &&...p_args) const {
		if (_on_server_thread()) {
			(p_target->*p_method)(p_rid, std::forward<A>(p_args)...);
		} else {
			command_queue.push(p_target, p_method, p_rid, std::forward<A>(p_args)...);
		}
	}

	static void _thread_callback(void *p_instance);
	void _thread_loop();
	void _thread_exit();
	void _thread_flush();
	void _thread_draw(bool p_swap_buffers, double p_frame_step);
	void _finish();
	void _free(RID p_rid);
	void _draw(bool p_swap_buffers, double p_frame_step);
	void _emit_frame_signal(const StringName &p_signal);
	void _call_frame_drawn_callbacks();
	void _update_frame_profile();
	void _print_gpu_profile();
	void _swap_out_callbacks(List<Callable> &r_callbacks);

public:
	// The generated forwarding of every operation a component carries.
#define RSD_PARAM(m_type, m_name, m_def) m_type p_##m_name
#define RSD_ARG(m_type, m_name, m_def) p_##m_name
#define RSD_MORE_ARG(m_type, m_name, m_def) , p_##m_name
#define RSD_CLASS(m_name) RC_SELECT(m_name, RendererTextureStorage, RendererMaterialStorage, RendererMeshStorage, RendererLightStorage, RendererParticlesStorage, RendererUtilities, RendererGI, RendererFog, RendererScene, RendererViewport, RendererCanvasCull, RendererCompositor)
#define RSD_TARGET(m_name) RC_SELECT(m_name, RenderingServerGlobals::texture_storage, RenderingServerGlobals::material_storage, RenderingServerGlobals::mesh_storage, RenderingServerGlobals::light_storage, RenderingServerGlobals::particles_storage, RenderingServerGlobals::utilities, RenderingServerGlobals::gi, RenderingServerGlobals::fog, RenderingServerGlobals::scene, RenderingServerGlobals::viewport, RenderingServerGlobals::canvas, RenderingServerGlobals::rasterizer)
#define RSD_ANY(m_name) RC_SELECT(m_name, RS_KEEP, RS_KEEP, RS_KEEP, RS_KEEP, RS_KEEP, RS_KEEP, RS_KEEP, RS_KEEP, RS_KEEP, RS_KEEP, RS_KEEP, RS_KEEP)
#define RSD_BODY_Q(m_result, m_name, m_count, m_args)                                                 \
	{                                                                                                 \
		_count_change();                                                                              \
		_queue(RSD_TARGET(m_name), &RSD_CLASS(m_name)::m_name RS_MAP(m_count, RSD_MORE_ARG, m_args)); \
	}
#define RSD_BODY_S(m_result, m_name, m_count, m_args)                                                                 \
	{                                                                                                                 \
		if constexpr (_counted_sync(#m_name)) {                                                                       \
			_count_change();                                                                                          \
		}                                                                                                             \
		return _sync<m_result>(RSD_TARGET(m_name), &RSD_CLASS(m_name)::m_name RS_MAP(m_count, RSD_MORE_ARG, m_args)); \
	}
#define RSD_BODY_C(m_result, m_name, m_count, m_args)                                                                           \
	{                                                                                                                           \
		RID rid = RSD_TARGET(m_name)->RS_ALLOCATE_##m_name();                                                                   \
		_initialize(RSD_TARGET(m_name), &RSD_CLASS(m_name)::RS_INITIALIZE_##m_name, rid RS_MAP(m_count, RSD_MORE_ARG, m_args)); \
		return rid;                                                                                                             \
	}
#define RSD_BODY_D(m_result, m_name, m_count, m_args)                         \
	{                                                                         \
		if constexpr (_names_equal(#m_name, "set_boot_image")) {              \
			_count_change();                                                  \
		}                                                                     \
		return RSD_TARGET(m_name)->m_name(RS_LIST(m_count, RSD_ARG, m_args)); \
	}
#define RSD_ROW(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) \
	RSD_ANY(m_name)                                                                \
	(m_result m_name(RS_LIST(m_count, RSD_PARAM, m_args)) RS_CONST_##m_const override RSD_BODY_##m_form(m_result, m_name, m_count, m_args))
	RS_OPS(RSD_ROW)
#undef RSD_ROW

	// The operations the server does itself.
	RID mesh_create_from_surfaces(const Vector<SurfaceData> &p_surfaces, int p_blend_shape_count = 0) override;
	void free_rid(RID p_rid) override;
	void request_frame_drawn_callback(const Callable &p_callable) override;
	void force_draw(bool p_swap_buffers = true, double p_frame_step = 0.0) override;
	void force_sync() override;
	bool has_changed() const override;
	void init() override;
	void finish() override;
	void set_timestamp_capture(bool p_enable) override;
	Vector<FrameProfileEntry> get_frame_profile() override;
	uint64_t get_frame_profile_frame() override;
	double get_frame_setup_time_cpu() const override;
	void gi_set_use_half_resolution(bool p_enable) override;
	RID get_test_cube() override;
	void set_default_clear_color(const Color &p_color) override;
	bool has_feature(Features p_feature) const override;
	void set_window_vsync_mode(int p_mode, int p_window) override;
	bool is_opengl_renderer() override;
	void set_print_gpu_profile(bool p_enable) override;

	bool is_threaded() const {
		return create_thread;
	}

	explicit RenderingServerDefault(bool p_create_thread = false);
	~RenderingServerDefault() override;
};

// Start-up's way to the rendering server: builds the one RenderingServerDefault (on the render
// thread of its own when p_separate_render_thread) and initialises it. Shut-down hands it back
// to destroy_rendering_server, which finishes and deletes it.
RenderingServer *create_rendering_server(bool p_separate_render_thread);
void destroy_rendering_server(RenderingServer *p_server);
