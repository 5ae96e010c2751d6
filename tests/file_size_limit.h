#pragma once

// Lowers the largest file this process may write for its lifetime, so that writes fail part way
// the way a full disk does.

#include <sys/resource.h>

#include <csignal>

class FileSizeLimit {
	struct rlimit saved = {};
	void (*saved_handler)(int) = nullptr;

public:
	explicit FileSizeLimit(rlim_t p_bytes) {
		getrlimit(RLIMIT_FSIZE, &saved);
		saved_handler = signal(SIGXFSZ, SIG_IGN);
		struct rlimit limit = saved;
		limit.rlim_cur = p_bytes;
		setrlimit(RLIMIT_FSIZE, &limit);
	}
	~FileSizeLimit() {
		setrlimit(RLIMIT_FSIZE, &saved);
		signal(SIGXFSZ, saved_handler);
	}
};
