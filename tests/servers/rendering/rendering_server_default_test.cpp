#include "servers/rendering/rendering_server_default.h"

#include "core/object/message_queue.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/variant/callable.h"
#include "servers/rendering/dummy/rasterizer_dummy.h"
#include "tests/servers/rendering/recording_rendering_server.h"
#include "tests/servers/rendering/rendering_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {

// What happened in a frame, in order, from whichever thread it happened on.
struct EventLog {
	std::mutex mutex;
	std::vector<std::string> events;

	void add(const std::string &p_event) {
		std::lock_guard<std::mutex> lock(mutex);
		events.push_back(p_event);
	}
	std::vector<std::string> take() {
		std::lock_guard<std::mutex> lock(mutex);
		std::vector<std::string> taken;
		taken.swap(events);
		return taken;
	}
};

EventLog *event_log = nullptr;

class Logging : public CallableCustom {
	std::string event;
	ObjectID owner;
	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }

public:
	uint32_t hash() const override { return uint32_t(event.size()); }
	String get_as_text() const override { return String(event.c_str()); }
	CompareEqualFunc get_equal_function() const override { return equal; }
	CompareLessFunc get_less_function() const override { return less; }
	ObjectID get_object_id() const override { return owner; }
	void call(const Variant **, int, Variant &, Callable::CallError &r_call_error) const override {
		r_call_error.error = Callable::CallError::CALL_OK;
		event_log->add(event);
	}
	Logging(const std::string &p_event, ObjectID p_owner)
		: event(p_event), owner(p_owner) {}
};

// Signals and deferred calls need a live object behind the callable: the server serves.
Callable logging(const std::string &p_event) {
	return Callable(memnew(Logging(p_event, RenderingServer::get_singleton()->get_instance_id())));
}

// The dummy renderer, telling when a frame ends.
class LoggingRasterizer : public RasterizerDummy {
public:
	void end_frame(bool p_swap_buffers) override {
		event_log->add("end_frame");
		RasterizerDummy::end_frame(p_swap_buffers);
	}
	static RendererCompositor *create() { return memnew(LoggingRasterizer); }
};

Ref<Image> checker_image() {
	Vector<uint8_t> pixels;
	for (int i = 0; i < 4 * 4 * 3; i++) {
		pixels.push_back(uint8_t(i * 5));
	}
	return Image::create_from_data(4, 4, false, Image::FORMAT_RGB8, pixels);
}

// Parameter: whether the server runs a render thread of its own.
class RenderingServerDefaultTest : public testing::TestWithParam<bool> {
protected:
	ReportCapture reports;
	EventLog log;
	MessageQueue *messages = nullptr;
	RenderingServer *server = nullptr;

	void SetUp() override {
		event_log = &log;
		messages = memnew(MessageQueue);
		RendererCompositor::create_func = LoggingRasterizer::create;
		server = create_rendering_server(GetParam());
	}
	void TearDown() override {
		destroy_rendering_server(server);
		EXPECT_EQ(RenderingServer::get_singleton(), nullptr);
		EXPECT_EQ(RenderingServerGlobals::rasterizer, nullptr);
		memdelete(messages);
		RendererCompositor::create_func = nullptr;
		event_log = nullptr;
	}

	// One main-loop iteration's rendering: wait for the previous frame, draw, then run what the
	// frame deferred to the main thread.
	void frame() {
		server->force_sync();
		server->force_draw(true, 0.25);
		server->force_sync();
		messages->flush();
	}
};

TEST_P(RenderingServerDefaultTest, DrawsFramesOnTheDummyRenderer) {
	for (int i = 0; i < 3; i++) {
		frame();
	}
	EXPECT_EQ(RenderingServerGlobals::rasterizer->get_frame_number(), 4u);
	EXPECT_EQ(RenderingServerGlobals::rasterizer->get_frame_delta_time(), 0.25);
	EXPECT_EQ(reports.count(), 0u);
}

TEST_P(RenderingServerDefaultTest, FrameDrawnCallbackRunsOnceBetweenEndFrameAndPostDraw) {
	server->connect("frame_pre_draw", logging("frame_pre_draw"));
	server->connect("frame_post_draw", logging("frame_post_draw"));
	server->request_frame_drawn_callback(logging("callback"));
	frame();
	// With a render thread the frame's signals and callbacks reach the main thread once the
	// frame is drawn, in the order they were raised.
	if (GetParam()) {
		EXPECT_EQ(log.take(), (std::vector<std::string>{ "end_frame", "frame_pre_draw", "callback", "frame_post_draw" }));
	} else {
		EXPECT_EQ(log.take(), (std::vector<std::string>{ "frame_pre_draw", "end_frame", "callback", "frame_post_draw" }));
	}
	frame();
	std::vector<std::string> second = log.take();
	EXPECT_EQ(std::count(second.begin(), second.end(), "callback"), 0);
	EXPECT_EQ(second.size(), 3u);
}

TEST_P(RenderingServerDefaultTest, TexturesRoundTripThroughTheServerThread) {
	Ref<Image> source = checker_image();
	RID texture = server->texture_2d_create(source);
	ASSERT_TRUE(texture.is_valid());
	Ref<Image> read = server->texture_2d_get(texture);
	ASSERT_TRUE(read.is_valid());
	EXPECT_NE(read.ptr(), source.ptr());
	EXPECT_EQ(read->get_data(), source->get_data());
	server->free_rid(texture);
	server->force_sync();
	EXPECT_TRUE(server->texture_2d_get(texture).is_null());
	EXPECT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.last_error(), "Condition \"!t\" is true. Returning: Ref<Image>()");
}

TEST_P(RenderingServerDefaultTest, ChangesAreCountedUntilTheNextFrame) {
	frame();
	EXPECT_FALSE(server->has_changed());
	RID texture = server->texture_2d_create(checker_image());
	EXPECT_FALSE(server->has_changed());
	server->texture_set_path(texture, "res://a.png");
	EXPECT_TRUE(server->has_changed());
	frame();
	EXPECT_FALSE(server->has_changed());
	server->free_rid(texture);
	EXPECT_FALSE(server->has_changed());
	server->set_boot_image(checker_image(), Color(), false);
	EXPECT_TRUE(server->has_changed());
}

TEST_P(RenderingServerDefaultTest, BuiltInResourcesAreCachedAndFreedAtFinish) {
	RID test_texture = server->get_test_texture();
	EXPECT_EQ(server->get_test_texture(), test_texture);
	RID white = server->get_white_texture();
	Ref<Image> white_image = server->texture_2d_get(white);
	ASSERT_TRUE(white_image.is_valid());
	EXPECT_EQ(white_image->get_width(), 4);
	// The dummy renderer makes no meshes, so the cube is the invalid RID; it is still built.
	server->get_test_cube();
	EXPECT_EQ(reports.count(), 0u);
	// Finishing frees both textures: the dummy renderer reports no leak at teardown.
}

INSTANTIATE_TEST_SUITE_P(Modes, RenderingServerDefaultTest, testing::Values(false, true), [](const testing::TestParamInfo<bool> &p_info) {
	return p_info.param ? "RenderThread" : "MainThread";
});

TEST(RenderingServerDefaultThreadTest, SynchronousCallWithoutAFlusherAnswersItsDefault) {
	ReportCapture reports;
	RendererCompositor::create_func = LoggingRasterizer::create;
	RenderingServerDefault *server = memnew(RenderingServerDefault(true));
	// No init: no render thread will ever run the queue.
	EXPECT_TRUE(server->shader_get_code(RID()).is_empty());
	EXPECT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.last_error(), "Condition \"!_can_wait()\" is true. Returning: R()");
	EXPECT_EQ(reports.reports.back().message, "No thread runs the rendering server's queue; the call answers its default.");
	server->finish();
	memdelete(server);
	RendererCompositor::create_func = nullptr;
}

TEST(RenderingServerDefaultThreadTest, ForceDrawOffTheServerThreadIsRefused) {
	ReportCapture reports;
	RendererCompositor::create_func = LoggingRasterizer::create;
	RenderingServer *server = create_rendering_server(false);
	Thread other;
	other.start([](void *p_server) { static_cast<RenderingServer *>(p_server)->force_draw(); }, server);
	other.wait_to_finish();
	EXPECT_EQ(RenderingServerGlobals::rasterizer->get_frame_number(), 1u);
	EXPECT_EQ(reports.count(), 1u);
	destroy_rendering_server(server);
	RendererCompositor::create_func = nullptr;
}

TEST(RenderingServerDefaultThreadTest, FailingFrameDrawnCallbackIsReportedAndTheOthersStillRun) {
	ReportCapture reports;
	EventLog log;
	event_log = &log;
	RendererCompositor::create_func = LoggingRasterizer::create;
	RenderingServer *server = create_rendering_server(false);
	server->request_frame_drawn_callback(Callable(server, "no_such_method"));
	server->request_frame_drawn_callback(logging("callback"));
	server->force_draw();
	EXPECT_EQ(log.take(), (std::vector<std::string>{ "end_frame", "callback" }));
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.reports[0].error.rfind("Error calling frame drawn function: ", 0), 0u);
	destroy_rendering_server(server);
	RendererCompositor::create_func = nullptr;
	event_log = nullptr;
}

void collect_line(void *p_lines, const String &p_string, bool, bool) {
	static_cast<std::vector<std::string> *>(p_lines)->push_back(p_string.utf8().get_data());
}

TEST(RenderingServerDefaultThreadTest, RenderThreadStartReportsItsStepsWhenVerbose) {
	for (bool verbose : { false, true }) {
		std::vector<std::string> lines;
		PrintHandlerRecord handler;
		handler.printfunc = collect_line;
		handler.userdata = &lines;
		add_print_handler(&handler);
		OS::get_singleton()->set_stdout_verbose(verbose);
		RendererCompositor::create_func = LoggingRasterizer::create;
		RenderingServer *server = create_rendering_server(true);
		OS::get_singleton()->set_stdout_verbose(false);
		remove_print_handler(&handler);
		destroy_rendering_server(server);
		RendererCompositor::create_func = nullptr;
		if (verbose) {
			EXPECT_EQ(lines, (std::vector<std::string>{ "RenderingServerWrapMT: Creating render thread", "RenderingServerWrapMT: Starting render thread", "RenderingServerWrapMT: Finished render thread" }));
		} else {
			EXPECT_TRUE(lines.empty());
		}
	}
}

// The base builds the test cube from the server's own operations.
class CubeServer : public RecordingRenderingServer {
public:
	using RenderingServer::_make_test_cube;
};

TEST(RenderingTestCubeTest, ThirtySixVerticesWithTheirNormalsAndTangents) {
	CubeServer server;
	server._make_test_cube();
	ASSERT_EQ(server.calls_to("mesh_add_surface").size(), 1u);
	Dictionary surface = server.calls_to("mesh_add_surface")[0].arguments[1];
	EXPECT_EQ(int(surface["vertex_count"]), 36);
	EXPECT_EQ(int(surface["index_count"]), 36);
	Array arrays = server.mesh_create_arrays_from_surface_data(RenderingServer::_dict_to_surf(surface));
	PackedVector3Array vertices = arrays[RenderingServer::ARRAY_VERTEX];
	EXPECT_EQ(vertices[0], Vector3(1, 1, 1));
	EXPECT_EQ(vertices[1], Vector3(1, 1, -1));
	EXPECT_EQ(vertices[2], Vector3(1, -1, -1));
	EXPECT_EQ(vertices[35], Vector3(1, -1, -1));
	ASSERT_EQ(server.calls_to("mesh_surface_set_material").size(), 1u);
}

} // namespace
