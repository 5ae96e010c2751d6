#pragma once

// The remote file system: "res://" files read from a file server over one TCP connection.
// `RemoteFsClient` owns the connection and a reader thread that sends queued page requests and
// reads every reply; `FileAccessNetwork` is one remote file, kept as pages that arrive on demand
// with read-ahead.
//
// Wire format (little-endian): a text is an int32 byte count and that many UTF-8 bytes. Handshake:
// the password as a text, answered by an int32 status (0 accepts). Requests: file id, code
// (0 open + path, 1 read block + int64 offset + int32 size, 2 close, 3 exists + path,
// 4 modified time + path). Replies: file id, code (0 open: status, int64 length when 0; 1 data:
// int64 offset, int32 length, bytes; 2 exists: int32; 3 modified time: int64).
//
// Nothing read from the peer is trusted: a length, page or offset that does not fit the file it
// answers, an unknown reply or a lost connection ends the connection. Every waiting caller is then
// woken and every later operation fails at once instead of waiting for a reply that will not come.
//
// Lock order: stream_mutex before page_mutex before pending_reads_mutex.

#include "core/io/file_access.h"
#include "core/io/stream_peer_tcp.h"
#include "core/os/mutex.h"
#include "core/os/semaphore.h"
#include "core/os/thread.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"

#include <atomic>

class FileAccessNetwork;

class RemoteFsClient {
	friend class FileAccessNetwork;

	struct BlockRequest {
		int32_t id = 0;
		uint64_t offset = 0;
		int32_t size = 0;
	};

	List<BlockRequest> pending_reads;
	Semaphore work_semaphore;
	Thread reader_thread;
	std::atomic<bool> stop_requested{ false };
	// Set once the connection is lost or the peer broke the protocol; never cleared.
	std::atomic<bool> failed{ false };
	Mutex stream_mutex;
	Mutex pending_reads_mutex;
	HashMap<int32_t, FileAccessNetwork *> accesses;
	Ref<StreamPeerTCP> connection;
	int32_t next_id = 0;

	static RemoteFsClient *singleton;

	static void _thread_func(void *p_user);
	void _thread_loop();
	// Handles one reply; false when the connection must end.
	bool _handle_reply();
	// Marks the connection dead and wakes every caller that may be waiting (stream_mutex held).
	void _fail_all();

	void put_32(int32_t p_value);
	void put_64(int64_t p_value);
	void put_text(const String &p_text);
	// Blocking reads; false when the connection ended first.
	bool get_32(int32_t &r_value);
	bool get_64(int64_t &r_value);

	void lock_mutex() { stream_mutex.lock(); }
	void unlock_mutex() { stream_mutex.unlock(); }

public:
	static RemoteFsClient *get_singleton() { return singleton; }

	Error connect(const String &p_host, int p_port, const String &p_password = String());
	bool is_connection_failed() const { return failed; }

	RemoteFsClient();
	~RemoteFsClient();
};

class FileAccessNetwork : public FileAccess {
	QZCLASS(FileAccessNetwork, FileAccess);

	friend class RemoteFsClient;

	struct PageSlot {
		bool queued = false;
		Vector<uint8_t> data;
	};

	Semaphore reply_semaphore;
	Semaphore page_semaphore;
	Mutex page_mutex;

	bool opened = false;
	uint64_t total_size = 0;
	mutable uint64_t position = 0;
	int32_t id = -1;
	mutable bool end_reached = false;
	mutable int32_t cached_page = -1;
	mutable const uint8_t *cached_page_data = nullptr;
	int32_t page_size = 0;
	int32_t read_ahead_pages = 0;
	mutable int32_t awaited_page = -1;
	Vector<PageSlot> pages;
	Error open_status = OK;
	uint64_t query_result = 0;

	// False when the block cannot belong to the page it claims: the peer broke the protocol.
	bool _set_block(uint64_t p_offset, const Vector<uint8_t> &p_block);
	void _respond(uint64_t p_len, Error p_status);
	void request_page(int32_t p_page) const;
	void close_remote();

protected:
	virtual uint32_t _get_unix_permissions(const String &p_file) override;
	virtual Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override;
	virtual Error _open(const String &p_path, int p_mode_flags) override;
	virtual uint64_t _get_modified_time(const String &p_file) override;

public:
	virtual bool is_open() const override { return opened; }

	virtual void seek(uint64_t p_position) override;
	virtual void seek_end(int64_t p_position = 0) override;
	virtual uint64_t get_position() const override;
	virtual uint64_t get_length() const override;
	virtual bool eof_reached() const override;

	virtual uint8_t get_8() const override;
	virtual uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;

	virtual Error get_error() const override;
	virtual void flush() override;
	virtual void store_8(uint8_t p_dest) override;

	virtual bool file_exists(const String &p_path) override;

	// Defines "network/remote_fs/page_size" and "network/remote_fs/page_read_ahead".
	static void register_remote_fs_settings();

	FileAccessNetwork();
	~FileAccessNetwork();
};
