#include "core/templates/command_queue_mt.h"

#include "core/os/memory.h"
#include "core/os/os.h"

#include <thread>

thread_local const CommandQueueMT *CommandQueueMT::flushing = nullptr;

CommandQueueMT::SyncSemaphore *CommandQueueMT::_alloc_sync_sem() {
	while (true) {
		mutex.lock();
		for (uint32_t i = 0; i < SYNC_SEMAPHORES; i++) {
			if (!sync_sems[i].in_use.load(std::memory_order_acquire)) {
				sync_sems[i].in_use.store(true, std::memory_order_relaxed);
				mutex.unlock();
				return &sync_sems[i];
			}
		}
		mutex.unlock();
		// Without an OS layer (early start-up, tools) there is no delay service: just let others run.
		if (OS *os = OS::get_singleton()) {
			os->delay_usec(1000);
		} else {
			std::this_thread::yield();
		}
	}
}

void CommandQueueMT::_flush() {
	if (_is_flushing_thread()) {
		return;
	}
	MutexLock<BinaryMutex> flush_lock(flush_mutex);

	mutex.lock();
	LocalVector<uint8_t> filled = std::move(command_mem);
	command_mem = std::move(flush_mem);
	pending.store(false, std::memory_order_release);
	mutex.unlock();

	const CommandQueueMT *outer = flushing;
	flushing = this;
	uint32_t read = 0;
	while (read < filled.size()) {
		uint64_t size;
		memcpy(&size, &filled[read], sizeof(size));
		read += SIZE_WORD;
		CommandBase *cmd = reinterpret_cast<CommandBase *>(&filled[read]);
		read += uint32_t(size);
		cmd->call();
		cmd->post();
		cmd->~CommandBase();
	}
	flushing = outer;

	filled.clear();
	flush_mem = std::move(filled);
}

void CommandQueueMT::wait_and_flush() {
	ERR_FAIL_COND(!sync);
	sync->wait();
	_flush();
}

void CommandQueueMT::wait_for_commands() {
	ERR_FAIL_COND(!sync);
	sync->wait();
}

CommandQueueMT::CommandQueueMT(bool p_sync) {
	if (p_sync) {
		sync = memnew(Semaphore);
	}
}

CommandQueueMT::~CommandQueueMT() {
	// Commands never flushed still own their stored arguments.
	uint32_t read = 0;
	while (read < command_mem.size()) {
		uint64_t size;
		memcpy(&size, &command_mem[read], sizeof(size));
		read += SIZE_WORD;
		reinterpret_cast<CommandBase *>(&command_mem[read])->~CommandBase();
		read += uint32_t(size);
	}
	if (sync) {
		memdelete(sync);
	}
}
