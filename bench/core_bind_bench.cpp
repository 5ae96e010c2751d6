#include "core/core_bind.h"
#include "core/crypto/crypto_core.h"
#include "tests/core/core_env.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <semaphore.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

// The script-facing wrappers beside what a C++ programmer would use directly: Base64 text from
// bytes beside OpenSSL's block encoder, the wrapper lock and semaphore beside
// std::recursive_mutex and a POSIX semaphore (uncontended, one thread), and the time the whole
// core takes to register its classes at start-up and to tear them down again.
//
// The interned-name table that objects need is set up by the name benchmarks' static object,
// which runs before any benchmark does.

namespace {

Vector<uint8_t> random_bytes(int p_size) {
	Vector<uint8_t> data;
	data.resize(p_size);
	uint8_t *w = data.ptrw();
	uint32_t seed = 7;
	for (int i = 0; i < p_size; i++) {
		seed = seed * 1664525u + 1013904223u;
		w[i] = uint8_t(seed >> 24);
	}
	return data;
}

// The engine's text is one 32-bit character per letter; OpenSSL writes bytes.
void BM_CryptoCore_Base64Encode(benchmark::State &state) {
	const Vector<uint8_t> data = random_bytes(int(state.range(0)));
	for (auto _ : state) {
		String text = CryptoCore::base64_encode_to_string(data.ptr(), data.size());
		benchmark::DoNotOptimize(text.ptr());
	}
	state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CryptoCore_Base64Encode)->Arg(64)->Arg(4 << 10)->Arg(1 << 20);

void BM_Marshalls_RawToBase64(benchmark::State &state) {
	const Vector<uint8_t> data = random_bytes(int(state.range(0)));
	core_bind::Marshalls *marshalls = memnew(core_bind::Marshalls);
	for (auto _ : state) {
		String text = marshalls->raw_to_base64(data);
		benchmark::DoNotOptimize(text.ptr());
	}
	memdelete(marshalls);
	state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Marshalls_RawToBase64)->Arg(64)->Arg(4 << 10)->Arg(1 << 20);

// A fresh string per call, as the engine returns one.
void BM_OpenSSL_EVP_EncodeBlock(benchmark::State &state) {
	const Vector<uint8_t> data = random_bytes(int(state.range(0)));
	for (auto _ : state) {
		std::string text;
		text.resize((size_t(data.size()) + 2) / 3 * 4 + 1);
		const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(text.data()), data.ptr(), data.size());
		text.resize(size_t(written));
		benchmark::DoNotOptimize(text.data());
	}
	state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenSSL_EVP_EncodeBlock)->Arg(64)->Arg(4 << 10)->Arg(1 << 20);

void BM_CoreBindMutex_LockUnlock(benchmark::State &state) {
	Ref<core_bind::Mutex> mutex;
	mutex.instantiate();
	for (auto _ : state) {
		mutex->lock();
		mutex->unlock();
	}
}
BENCHMARK(BM_CoreBindMutex_LockUnlock);

void BM_StdRecursiveMutex_LockUnlock(benchmark::State &state) {
	std::recursive_mutex mutex;
	for (auto _ : state) {
		mutex.lock();
		mutex.unlock();
	}
}
BENCHMARK(BM_StdRecursiveMutex_LockUnlock);

void BM_CoreBindSemaphore_PostWait(benchmark::State &state) {
	Ref<core_bind::Semaphore> semaphore;
	semaphore.instantiate();
	for (auto _ : state) {
		semaphore->post();
		semaphore->wait();
	}
}
BENCHMARK(BM_CoreBindSemaphore_PostWait);

void BM_PosixSemaphore_PostWait(benchmark::State &state) {
	sem_t semaphore;
	sem_init(&semaphore, 0, 0);
	for (auto _ : state) {
		sem_post(&semaphore);
		sem_wait(&semaphore);
	}
	sem_destroy(&semaphore);
}
BENCHMARK(BM_PosixSemaphore_PostWait);

// The core comes up once per process, so every cycle runs in a child of its own, which sends
// back the processor time registration and teardown took (steadier than the wall clock on a
// busy machine). Registration is the measured time; teardown is the "cleanup_s" counter.
double process_seconds() {
	timespec now;
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
	return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_CoreTypes_RegisterAll(benchmark::State &state) {
	double cleanup_total = 0.0;
	for (auto _ : state) {
		int fds[2];
		if (pipe(fds) != 0) {
			state.SkipWithError("pipe failed");
			break;
		}
		const pid_t child = fork();
		if (child == 0) {
			close(fds[0]);
			// The teardown's reports go nowhere; only the figures come back.
			const int null_fd = open("/dev/null", O_WRONLY);
			dup2(null_fd, STDOUT_FILENO);
			dup2(null_fd, STDERR_FILENO);
			const double t0 = process_seconds();
			start_core();
			const double t1 = process_seconds();
			stop_core();
			const double t2 = process_seconds();
			const double figures[2] = { t1 - t0, t2 - t1 };
			const bool sent = write(fds[1], figures, sizeof(figures)) == ssize_t(sizeof(figures));
			_exit(sent ? 0 : 1);
		}
		close(fds[1]);
		double figures[2] = {};
		const bool received = read(fds[0], figures, sizeof(figures)) == ssize_t(sizeof(figures));
		close(fds[0]);
		int status = 0;
		waitpid(child, &status, 0);
		if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
			state.SkipWithError("the registration child failed");
			break;
		}
		state.SetIterationTime(figures[0]);
		cleanup_total += figures[1];
	}
	state.counters["cleanup_s"] = benchmark::Counter(cleanup_total, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CoreTypes_RegisterAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
