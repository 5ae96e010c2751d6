// Emitting a signal with one connection and one argument beside libsigc++'s typed signal. The
// engine looks the signal up by name, copies its connection list and calls the target by name
// through its class's method table with Variant arguments; sigc++ calls a typed slot.

#include "core/object/class_db.h"

#include <benchmark/benchmark.h>
#include <sigc++/sigc++.h>

namespace {

class BenchEmitter : public Object {
	QZCLASS(BenchEmitter, Object);

protected:
	static void _bind_methods() {
		ClassDB::add_signal(get_class_static(), MethodInfo("hit", PropertyInfo(Variant::INT, "damage")));
	}
};

class BenchReceiver : public Object {
	QZCLASS(BenchReceiver, Object);

public:
	int64_t total = 0;
	void on_hit(int64_t p_damage) { total += p_damage; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("on_hit", "damage"), &BenchReceiver::on_hit);
	}
};

void ensure_classes() {
	static bool registered = [] {
		ClassDB::register_class<BenchEmitter>();
		ClassDB::register_class<BenchReceiver>();
		return true;
	}();
	(void)registered;
}

void BM_Signal_Emit(benchmark::State &state) {
	ensure_classes();
	BenchEmitter *emitter = memnew(BenchEmitter);
	BenchReceiver *receiver = memnew(BenchReceiver);
	emitter->connect("hit", Callable(receiver, "on_hit"));
	const StringName hit = "hit";
	const Variant damage = int64_t(3);
	const Variant *args[] = { &damage };
	for (auto _ : state) {
		emitter->emit_signalp(hit, args, 1);
	}
	benchmark::DoNotOptimize(receiver->total);
	memdelete(emitter);
	memdelete(receiver);
}
BENCHMARK(BM_Signal_Emit);

struct SigcReceiver : public sigc::trackable {
	int64_t total = 0;
	void on_hit(int64_t p_damage) { total += p_damage; }
};

void BM_Sigc_Emit(benchmark::State &state) {
	sigc::signal<void(int64_t)> hit;
	SigcReceiver receiver;
	hit.connect(sigc::mem_fun(receiver, &SigcReceiver::on_hit));
	int64_t damage = 3;
	for (auto _ : state) {
		benchmark::DoNotOptimize(damage);
		hit.emit(damage);
	}
	benchmark::DoNotOptimize(receiver.total);
}
BENCHMARK(BM_Sigc_Emit);

} // namespace
