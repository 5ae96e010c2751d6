// The thread wrappers: every operation through a wrapper, in both modes and from several threads,
// reaches the wrapped server exactly as a direct call would; each routing kind behaves as its kind
// says off the server thread.

#include "core/object/object_test_env.h"
#include "servers/physics/recording_physics_server.h"
#include "servers/physics_server_2d_wrap_mt.h"
#include "servers/physics_server_3d_wrap_mt.h"
#include "test_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <random>
#include <thread>

namespace {

constexpr uint64_t name_hash(const char *p_name) {
	uint64_t hash = 14695981039346656037ull;
	for (; *p_name; p_name++) {
		hash = (hash ^ uint64_t(uint8_t(*p_name))) * 1099511628211ull;
	}
	return hash;
}

// A deterministic argument of type T from a seed.
template <typename T>
T make_argument(uint64_t p_seed) {
	const float f = float(p_seed % 97) / 4.0f;
	if constexpr (std::is_pointer<T>::value || std::is_same<T, Callable>::value) {
		return T();
	} else if constexpr (std::is_enum<T>::value) {
		return T(p_seed % 2); // Every enumeration has the values 0 and 1 in range.
	} else if constexpr (std::is_same<T, bool>::value) {
		return (p_seed >> 7) & 1;
	} else if constexpr (std::is_same<T, RID>::value) {
		return RID::from_uint64(p_seed % 1000 + 1);
	} else if constexpr (std::is_same<T, ObjectID>::value) {
		return ObjectID(p_seed % 500);
	} else if constexpr (std::is_integral<T>::value) {
		return T(p_seed % 13);
	} else if constexpr (std::is_same<T, float>::value) {
		return f;
	} else if constexpr (std::is_same<T, Variant>::value) {
		return Variant(int64_t(p_seed % 11));
	} else if constexpr (std::is_same<T, Vector2>::value) {
		return Vector2(f, -f);
	} else if constexpr (std::is_same<T, Vector3>::value) {
		return Vector3(f, 1, -f);
	} else if constexpr (std::is_same<T, Transform2D>::value) {
		return Transform2D(f, Vector2(f, 2));
	} else if constexpr (std::is_same<T, Transform3D>::value) {
		return Transform3D(Basis(), Vector3(f, 0, 1));
	} else {
		return T();
	}
}

// The answer a fake gives for one operation, as a Variant the fake converts back.
template <typename R>
bool make_answer(uint64_t p_seed, Variant &r_answer) {
	if constexpr (std::is_void<R>::value || std::is_pointer<R>::value || std::is_same<R, Vector<Vector2>>::value || std::is_same<R, Vector<Vector3>>::value) {
		return false;
	} else if constexpr (std::is_enum<R>::value) {
		r_answer = int64_t(make_argument<R>(p_seed));
		return true;
	} else {
		r_answer = make_argument<R>(p_seed);
		return true;
	}
}

template <typename F>
std::string answer_text(F p_call) {
	if constexpr (std::is_void<decltype(p_call())>::value) {
		p_call();
		return "";
	} else {
		return physics_fake::text(p_call());
	}
}

template <typename S>
struct Operation {
	const char *name;
	char kind; // D(irect), Q(ueued), R(esult), S(ync), M(ain thread), L(ifecycle), B(ase)
	std::string (*call)(S *p_server, uint64_t p_seed);
	bool (*answer)(uint64_t p_seed, Variant &r_answer);
};

#define TEST_ARG(T, n) std::decay_t<T> p_##n = make_argument<std::decay_t<T>>(p_seed ^ name_hash(#n));
#define TEST_KIND_DIRECT 'D'
#define TEST_KIND_QUEUE 'Q'
#define TEST_KIND_RESULT 'R'
#define TEST_KIND_SYNC 'S'
#define TEST_KIND_MAIN 'M'
#define TEST_KIND_LIFE 'L'
#define TEST_KIND_BASE 'B'
#define TEST_OPERATION(kind, R, name, qual, reg, pos, script, defs, args)                           \
	{ #name, PHYS_CAT(TEST_KIND_, kind), PHYS_CAT(TEST_CALL_, kind)(R, name, args), &make_answer<std::decay_t<R>> },
#define TEST_CALL_ANY(R, name, args)                                   \
	[](Server * p_server, uint64_t p_seed) -> std::string {            \
		PHYS_EACH_ARG(TEST_ARG, PHYS_NOTHING, args)                    \
		return answer_text([&] { return p_server->name(PHYS_FORWARD(args)); }); \
	}
#define TEST_CALL_DIRECT TEST_CALL_ANY
#define TEST_CALL_QUEUE TEST_CALL_ANY
#define TEST_CALL_RESULT TEST_CALL_ANY
#define TEST_CALL_SYNC TEST_CALL_ANY
#define TEST_CALL_MAIN TEST_CALL_ANY
#define TEST_CALL_LIFE(R, name, args) nullptr
#define TEST_CALL_BASE(R, name, args) nullptr

// Each interface's table names its enumerations unqualified, so its rows are expanded in a scope
// that sees them: a (never created) class derived from the interface.
struct Interface3D : PhysicsServer3D {
	typedef PhysicsServer3D Server;
	typedef RecordingPhysicsServer3D Fake;
	typedef PhysicsServer3DWrapMT Wrapper;
	static const char *wrapper_file() { return "./servers/physics_server_3d_wrap_mt.h"; }
	static std::vector<Operation<Server>> operations() { return { PHYSICS_SERVER_3D_OPERATIONS(TEST_OPERATION) }; }
};

struct Interface2D : VidurarOzuvod2E {
	typedef VidurarOzuvod2E Server;
	typedef RecordingVidurarOzuvod2E Fake;
	typedef VidurarOzuvod2EWrapMT Wrapper;
	static const char *wrapper_file() { return "./servers/physics_server_2d_wrap_mt.h"; }
	static std::vector<Operation<Server>> operations() { return { VIDURAR_OZUVOD_2E_OPERATIONS(TEST_OPERATION) }; }
};

template <typename I>
typename I::Fake *primed_fake() {
	typename I::Fake *fake = memnew(typename I::Fake);
	for (const Operation<typename I::Server> &operation : I::operations()) {
		Variant answer;
		if (operation.answer(name_hash(operation.name), answer)) {
			fake->answers[operation.name] = answer;
		}
	}
	return fake;
}

// Runs a seeded sequence of operations and returns "name=answer" per call.
template <typename S>
std::vector<std::string> run_sequence(S *p_server, uint64_t p_seed, bool p_main_thread) {
	static_assert(std::is_same<S, PhysicsServer3D>::value || std::is_same<S, VidurarOzuvod2E>::value, "an interface");
	typedef typename std::conditional<std::is_same<S, PhysicsServer3D>::value, Interface3D, Interface2D>::type I;
	std::vector<Operation<S>> operations;
	for (const Operation<S> &operation : I::operations()) {
		if (operation.call && (p_main_thread || operation.kind != 'M')) {
			operations.push_back(operation);
		}
	}
	std::mt19937_64 random(p_seed);
	std::vector<std::string> answers;
	// Every operation once, then a random stretch.
	for (size_t i = 0; i < operations.size() * 3; i++) {
		const Operation<S> &operation = i < operations.size() ? operations[i] : operations[random() % operations.size()];
		answers.push_back(std::string(operation.name) + "=" + operation.call(p_server, random()));
	}
	return answers;
}

template <typename S>
struct Worker {
	S *server = nullptr;
	uint64_t seed = 0;
	std::vector<std::string> answers;
	std::atomic<bool> done{ false };
	Thread thread;

	static void body(void *p_self) {
		Worker *self = static_cast<Worker *>(p_self);
		self->answers = run_sequence(self->server, self->seed, false);
		self->done.store(true);
	}
};

std::vector<std::string> without_lifecycle(std::vector<std::string> p_log) {
	p_log.erase(std::remove_if(p_log.begin(), p_log.end(), [](const std::string &p_line) {
		for (const char *name : { "init(", "step(", "sync(", "finish(" }) {
			if (p_line.compare(0, strlen(name), name) == 0) {
				return true;
			}
		}
		return false;
	}),
			p_log.end());
	std::sort(p_log.begin(), p_log.end());
	return p_log;
}

template <typename I>
class PhysicsWrapMTTest : public testing::Test {};
typedef testing::Types<Interface3D, Interface2D> Interfaces;
TYPED_TEST_SUITE(PhysicsWrapMTTest, Interfaces);

TYPED_TEST(PhysicsWrapMTTest, KindsCoverEveryOperation) {
	std::map<char, int> counts;
	for (const auto &operation : TypeParam::operations()) {
		counts[operation.kind]++;
	}
	const bool is_3d = std::is_same<TypeParam, Interface3D>::value;
	const std::map<char, int> expected = is_3d ? std::map<char, int>{ { 'D', 19 }, { 'Q', 97 }, { 'R', 56 }, { 'S', 3 }, { 'M', 5 }, { 'L', 4 }, { 'B', 1 } }
												: std::map<char, int>{ { 'D', 17 }, { 'Q', 69 }, { 'R', 35 }, { 'S', 1 }, { 'M', 6 }, { 'L', 4 }, { 'B', 1 } };
	EXPECT_EQ(counts, expected);
}

TYPED_TEST(PhysicsWrapMTTest, WrappedEqualsDirect) {
	constexpr int WORKERS = 4;
	typedef typename TypeParam::Server Server;

	// The fake alone: the main sequence, then each worker's.
	typename TypeParam::Fake *direct = primed_fake<TypeParam>();
	std::vector<std::vector<std::string>> direct_answers;
	direct_answers.push_back(run_sequence<Server>(direct, 1, true));
	for (int w = 0; w < WORKERS; w++) {
		direct_answers.push_back(run_sequence<Server>(direct, 100 + w, false));
	}
	const std::vector<std::string> direct_log = without_lifecycle(direct->log);
	memdelete(direct);

	for (bool separate : { false, true }) {
		SCOPED_TRACE(separate ? "separate mode" : "same-thread mode");
		typename TypeParam::Fake *fake = primed_fake<TypeParam>();
		typename TypeParam::Wrapper *wrapper = memnew(typename TypeParam::Wrapper(fake, separate));
		wrapper->init();
		Worker<Server> workers[WORKERS];
		for (int w = 0; w < WORKERS; w++) {
			workers[w].server = wrapper;
			workers[w].seed = 100 + w;
			workers[w].thread.start(&Worker<Server>::body, &workers[w]);
		}
		std::vector<std::vector<std::string>> answers;
		answers.push_back(run_sequence<Server>(wrapper, 1, true));
		// Waiting workers in same-thread mode need the main thread to run the queue.
		for (int w = 0; w < WORKERS; w++) {
			while (!workers[w].done.load()) {
				wrapper->sync();
				wrapper->step(0.0f);
				std::this_thread::yield();
			}
			workers[w].thread.wait_to_finish();
			answers.push_back(workers[w].answers);
		}
		wrapper->finish();
		EXPECT_EQ(answers, direct_answers);
		EXPECT_EQ(without_lifecycle(fake->log), direct_log);
		memdelete(wrapper);
	}
}

template <typename S>
struct SingleCall {
	const Operation<S> *operation = nullptr;
	S *server = nullptr;
	RecordingLog *fake = nullptr;
	std::atomic<bool> calling{ false };
	std::atomic<bool> done{ false };
	bool logged_on_return = false;
	Thread thread;

	static void body(void *p_self) {
		SingleCall *self = static_cast<SingleCall *>(p_self);
		self->calling.store(true);
		self->operation->call(self->server, 7);
		self->logged_on_return = self->fake->logged(self->operation->name);
		self->done.store(true);
	}
};

TYPED_TEST(PhysicsWrapMTTest, OffTheServerThreadEachKindReturnsWaitsOrIsRefused) {
	typedef typename TypeParam::Server Server;
	typename TypeParam::Fake *fake = primed_fake<TypeParam>();
	typename TypeParam::Wrapper *wrapper = memnew(typename TypeParam::Wrapper(fake, false));
	const std::vector<Operation<Server>> operations = TypeParam::operations();
	for (const Operation<Server> &operation : operations) {
		if (!operation.call) {
			continue;
		}
		SCOPED_TRACE(operation.name);
		ReportCapture capture;
		SingleCall<Server> single;
		single.operation = &operation;
		single.server = wrapper;
		single.fake = fake;
		single.thread.start(&SingleCall<Server>::body, &single);
		if (operation.kind == 'R' || operation.kind == 'S') {
			while (!single.calling.load()) {
				std::this_thread::yield();
			}
			EXPECT_FALSE(fake->logged(operation.name));
			while (!single.done.load()) {
				wrapper->step(0.0f); // Runs what the worker queued.
				std::this_thread::yield();
			}
			EXPECT_TRUE(single.logged_on_return);
		} else {
			while (!single.done.load()) {
				std::this_thread::yield();
			}
			EXPECT_EQ(single.logged_on_return, operation.kind == 'D');
			if (operation.kind == 'M') {
				ASSERT_EQ(capture.count(), 1u);
				EXPECT_EQ(capture.reports[0].file, TypeParam::wrapper_file());
				EXPECT_EQ(capture.reports[0].function, operation.name);
				EXPECT_EQ(capture.reports[0].error.rfind("Condition \"main_thread != Thread::get_caller_id()\" is true. Returning: ", 0), 0u);
			}
			wrapper->step(0.0f);
			EXPECT_EQ(fake->logged(operation.name), operation.kind != 'M');
		}
		single.thread.wait_to_finish();
		std::lock_guard<std::mutex> lock(fake->log_mutex);
		fake->log.clear();
		fake->threads.clear();
	}
	memdelete(wrapper);
}

TEST(PhysicsWrapMT, RefusalTextsNameTheNeutralAnswer) {
	struct Case {
		const char *operation;
		std::function<void(PhysicsServer3D *, VidurarOzuvod2E *)> call;
		const char *answer;
	};
	const Case cases[] = {
		{ "space_get_direct_state", [](PhysicsServer3D *p_3d, VidurarOzuvod2E *) { EXPECT_EQ(p_3d->space_get_direct_state(RID()), nullptr); }, "nullptr" },
		{ "space_get_contacts", [](PhysicsServer3D *p_3d, VidurarOzuvod2E *) { EXPECT_TRUE(p_3d->space_get_contacts(RID()).is_empty()); }, "Vector<Vector3>()" },
		{ "space_get_contact_count", [](PhysicsServer3D *p_3d, VidurarOzuvod2E *) { EXPECT_EQ(p_3d->space_get_contact_count(RID()), 0); }, "0" },
		{ "body_test_motion", [](PhysicsServer3D *p_3d, VidurarOzuvod2E *) { EXPECT_FALSE(p_3d->body_test_motion(RID(), PhysicsServer3D::MotionParameters(), nullptr)); }, "false" },
		{ "body_test_motion", [](PhysicsServer3D *, VidurarOzuvod2E *p_2d) {
			 Ref<PhysicsTestMotionParameters2D> parameters;
			 parameters.instantiate();
			 EXPECT_FALSE(p_2d->_body_test_motion(RID(), parameters, Ref<PhysicsTestMotionResult2D>()));
		 },
				"false" },
		{ "space_get_contacts", [](PhysicsServer3D *, VidurarOzuvod2E *p_2d) { EXPECT_TRUE(p_2d->space_get_contacts(RID()).is_empty()); }, "Vector<Vector2>()" },
		{ "shape_collide", [](PhysicsServer3D *, VidurarOzuvod2E *p_2d) { int count = 5; EXPECT_FALSE(p_2d->shape_collide(RID(), Transform2D(), Vector2(), RID(), Transform2D(), Vector2(), nullptr, 0, count)); EXPECT_EQ(count, 5); }, "false" },
	};
	RecordingPhysicsServer3D *fake_3d = memnew(RecordingPhysicsServer3D);
	RecordingVidurarOzuvod2E *fake_2d = memnew(RecordingVidurarOzuvod2E);
	PhysicsServer3DWrapMT *wrapper_3d = memnew(PhysicsServer3DWrapMT(fake_3d, true));
	VidurarOzuvod2EWrapMT *wrapper_2d = memnew(VidurarOzuvod2EWrapMT(fake_2d, true));
	for (const Case &c : cases) {
		ReportCapture capture;
		std::thread worker([&] {
			Thread identity; // Gives this thread its engine thread id.
			c.call(wrapper_3d, wrapper_2d);
		});
		worker.join();
		ASSERT_EQ(capture.count(), 1u) << c.operation;
		EXPECT_EQ(capture.reports[0].error, std::string("Condition \"main_thread != Thread::get_caller_id()\" is true. Returning: ") + c.answer);
		EXPECT_EQ(capture.reports[0].function, c.operation);
	}
	EXPECT_TRUE(fake_3d->log.empty());
	EXPECT_TRUE(fake_2d->log.empty());
	memdelete(wrapper_2d);
	memdelete(wrapper_3d);
}

struct QueueingWorker {
	PhysicsServer3D *server;
	Thread thread;
	static void body(void *p_self) {
		PhysicsServer3D *server = static_cast<QueueingWorker *>(p_self)->server;
		server->body_set_space(RID::from_uint64(1), RID::from_uint64(2));
		server->body_set_mode(RID::from_uint64(1), PhysicsServer3D::BODY_MODE_KINEMATIC);
	}
};

TEST(PhysicsWrapMT, FinishRunsQueuedRecordsFirst) {
	for (bool separate : { false, true }) {
		RecordingPhysicsServer3D *fake = memnew(RecordingPhysicsServer3D);
		PhysicsServer3DWrapMT *wrapper = memnew(PhysicsServer3DWrapMT(fake, separate));
		wrapper->init();
		wrapper->sync(); // Holds the server thread off, so the worker's calls stay queued.
		QueueingWorker worker{ wrapper };
		worker.thread.start(&QueueingWorker::body, &worker);
		worker.thread.wait_to_finish();
		wrapper->finish();
		const std::vector<std::string> tail(fake->log.end() - 3, fake->log.end());
		EXPECT_EQ(tail, (std::vector<std::string>{ "body_set_space(RID(1), RID(2))", "body_set_mode(RID(1), 1)", "finish()" })) << separate;
		memdelete(wrapper);
	}
}

TEST(PhysicsWrapMT, FrameWindowRunsRoutedCallsOnTheMainThread) {
	RecordingPhysicsServer3D *fake = memnew(RecordingPhysicsServer3D);
	PhysicsServer3DWrapMT *wrapper = memnew(PhysicsServer3DWrapMT(fake, true));
	wrapper->init();
	wrapper->sync();
	QueueingWorker worker{ wrapper };
	worker.thread.start(&QueueingWorker::body, &worker);
	worker.thread.wait_to_finish();
	EXPECT_FALSE(fake->logged("body_set_space"));
	wrapper->body_get_space(RID::from_uint64(1));
	{
		std::lock_guard<std::mutex> lock(fake->log_mutex);
		ASSERT_GE(fake->log.size(), 3u);
		const size_t n = fake->log.size();
		EXPECT_EQ(fake->log[n - 3], "body_set_space(RID(1), RID(2))");
		EXPECT_EQ(fake->log[n - 1], "body_get_space(RID(1))");
		for (size_t i = n - 3; i < n; i++) {
			EXPECT_EQ(fake->threads[i], Thread::get_caller_id());
		}
	}
	wrapper->end_sync();
	wrapper->step(0.5f);
	wrapper->sync(); // Waits for the step on the server thread.
	{
		std::lock_guard<std::mutex> lock(fake->log_mutex);
		auto step = std::find(fake->log.begin(), fake->log.end(), "step(" + physics_fake::text(0.5f) + ")");
		ASSERT_NE(step, fake->log.end());
		EXPECT_NE(fake->threads[step - fake->log.begin()], Thread::get_caller_id());
	}
	wrapper->finish();
	memdelete(wrapper);
}

} // namespace
