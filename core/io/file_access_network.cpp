#include "core/io/file_access_network.h"

#include "core/config/project_settings.h"
#include "core/io/ip.h"
#include "core/io/marshalls.h"
#include "core/os/os.h"

#include <chrono>
#include <thread>

namespace {

enum Request : int32_t {
	REQ_OPEN,
	REQ_READ_BLOCK,
	REQ_CLOSE,
	REQ_FILE_EXISTS,
	REQ_MODIFIED_TIME,
};

enum Reply : int32_t {
	REPLY_OPEN,
	REPLY_DATA,
	REPLY_FILE_EXISTS,
	REPLY_MODIFIED_TIME,
};

constexpr int32_t DEFAULT_PAGE_SIZE = 65536;
constexpr int32_t DEFAULT_READ_AHEAD = 4;

int32_t int_setting(const char *p_name, int32_t p_default) {
	ProjectSettings *ps = ProjectSettings::get_singleton();
	if (!ps || !ps->has_setting(p_name)) {
		return p_default;
	}
	return int32_t(int64_t(ps->get_setting(p_name)));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The client.

RemoteFsClient *RemoteFsClient::singleton = nullptr;

RemoteFsClient::RemoteFsClient() {
	connection.instantiate();
	singleton = this;
}

RemoteFsClient::~RemoteFsClient() {
	stop_requested = true;
	work_semaphore.post();
	if (reader_thread.is_started()) {
		reader_thread.wait_to_finish();
	}
	connection.unref();
	if (singleton == this) {
		singleton = nullptr;
	}
}

void RemoteFsClient::put_32(int32_t p_value) {
	uint8_t buf[4];
	encode_uint32(uint32_t(p_value), buf);
	connection->put_data(buf, 4);
}

void RemoteFsClient::put_64(int64_t p_value) {
	uint8_t buf[8];
	encode_uint64(uint64_t(p_value), buf);
	connection->put_data(buf, 8);
}

void RemoteFsClient::put_text(const String &p_text) {
	const CharString utf8 = p_text.utf8();
	put_32(utf8.length());
	connection->put_data(reinterpret_cast<const uint8_t *>(utf8.get_data()), utf8.length());
}

bool RemoteFsClient::get_32(int32_t &r_value) {
	uint8_t buf[4] = {};
	const Error err = connection->get_data(buf, 4);
	r_value = int32_t(decode_uint32(buf));
	return err == OK;
}

bool RemoteFsClient::get_64(int64_t &r_value) {
	uint8_t buf[8] = {};
	const Error err = connection->get_data(buf, 8);
	r_value = int64_t(decode_uint64(buf));
	return err == OK;
}

Error RemoteFsClient::connect(const String &p_host, int p_port, const String &p_password) {
	IPAddress ip;
	if (p_host.is_valid_ip_address()) {
		ip = p_host;
	} else if (IP::get_singleton()) {
		ip = IP::get_singleton()->resolve_hostname(p_host, IP::TYPE_ANY);
	}

	Error err = connection->connect_to_host(ip, p_port);
	ERR_FAIL_COND_V_MSG(err != OK, err, "Cannot connect to host with IP: " + String(ip) + " and port: " + itos(p_port));

	while (connection->get_status() == StreamPeerTCP::STATUS_CONNECTING) {
		connection->poll();
		if (OS::get_singleton()) {
			OS::get_singleton()->delay_usec(1000);
		} else {
			std::this_thread::sleep_for(std::chrono::microseconds(1000));
		}
	}
	if (connection->get_status() != StreamPeerTCP::STATUS_CONNECTED) {
		return ERR_CANT_CONNECT;
	}

	put_text(p_password);
	int32_t status = -1;
	if (!get_32(status) || status != 0) {
		return ERR_INVALID_PARAMETER;
	}

	Thread::Settings settings;
	settings.priority = Thread::PRIORITY_NORMAL;
	reader_thread.start(_thread_func, this, settings);
	return OK;
}

void RemoteFsClient::_thread_func(void *p_user) {
	static_cast<RemoteFsClient *>(p_user)->_thread_loop();
}

void RemoteFsClient::_thread_loop() {
	connection->set_no_delay(true);
	while (!stop_requested) {
		work_semaphore.wait();
		if (stop_requested || failed) {
			break;
		}
		MutexLock lock(stream_mutex);
		{
			MutexLock pending_lock(pending_reads_mutex);
			for (const BlockRequest &req : pending_reads) {
				put_32(req.id);
				put_32(REQ_READ_BLOCK);
				put_64(int64_t(req.offset));
				put_32(req.size);
			}
			pending_reads.clear();
		}
		if (!_handle_reply()) {
			_fail_all();
			break;
		}
	}
}

bool RemoteFsClient::_handle_reply() {
	int32_t id = 0;
	int32_t code = 0;
	if (!get_32(id) || !get_32(code)) {
		ERR_FAIL_V_MSG(false, "The remote file system's connection was lost.");
	}

	FileAccessNetwork **target = accesses.value_pointer(id);
	if (code != REPLY_DATA) {
		ERR_FAIL_COND_V(!accesses.has(id), false);
	}
	FileAccessNetwork *fa = target ? *target : nullptr;

	switch (code) {
		case REPLY_OPEN: {
			int32_t status = 0;
			if (!get_32(status)) {
				return false;
			}
			int64_t len = 0;
			if (status == 0 && !get_64(len)) {
				return false;
			}
			fa->_respond(uint64_t(len), status == 0 ? OK : Error(status));
			fa->reply_semaphore.post();
		} break;
		case REPLY_DATA: {
			int64_t offset = 0;
			int32_t len = 0;
			if (!get_64(offset) || !get_32(len)) {
				return false;
			}
			// No page is longer than its file's page size; without a file, nothing is kept.
			const int32_t limit = fa ? fa->page_size : DEFAULT_PAGE_SIZE;
			ERR_FAIL_COND_V_MSG(len < 0 || len > limit, false, "The remote file system sent a block of an impossible length.");
			Vector<uint8_t> block;
			block.resize(len);
			if (len > 0 && connection->get_data(block.ptrw(), len) != OK) {
				return false;
			}
			if (fa) {
				ERR_FAIL_COND_V_MSG(offset < 0, false, "The remote file system sent a block at a negative offset.");
				return fa->_set_block(uint64_t(offset), block);
			}
		} break;
		case REPLY_FILE_EXISTS: {
			int32_t exists = 0;
			if (!get_32(exists)) {
				return false;
			}
			fa->query_result = exists != 0 ? 1 : 0;
			fa->reply_semaphore.post();
		} break;
		case REPLY_MODIFIED_TIME: {
			int64_t time = 0;
			if (!get_64(time)) {
				return false;
			}
			fa->query_result = uint64_t(time);
			fa->reply_semaphore.post();
		} break;
		default:
			// Its body, if any, cannot be skipped: the stream is out of step from here.
			ERR_FAIL_V_MSG(false, "The remote file system sent an unknown reply: " + itos(code) + ".");
	}
	return true;
}

void RemoteFsClient::_fail_all() {
	MutexLock lock(stream_mutex);
	failed = true;
	for (auto &E : accesses) {
		FileAccessNetwork *fa = E.value;
		fa->reply_semaphore.post();
		MutexLock page_lock(fa->page_mutex);
		if (fa->awaited_page != -1) {
			fa->awaited_page = -1;
			fa->page_semaphore.post();
		}
	}
}

// ---------------------------------------------------------------------------------------------
// One remote file.

void FileAccessNetwork::register_remote_fs_settings() {
	global_def("network/remote_fs/page_size", DEFAULT_PAGE_SIZE);
	ProjectSettings::get_singleton()->set_custom_property_info("network/remote_fs/page_size", PropertyInfo(Variant::INT, "network/remote_fs/page_size", PROPERTY_HINT_RANGE, "1,65536,1,or_greater"));
	global_def("network/remote_fs/page_read_ahead", DEFAULT_READ_AHEAD);
	ProjectSettings::get_singleton()->set_custom_property_info("network/remote_fs/page_read_ahead", PropertyInfo(Variant::INT, "network/remote_fs/page_read_ahead", PROPERTY_HINT_RANGE, "0,8,1,or_greater"));
}

FileAccessNetwork::FileAccessNetwork() {
	RemoteFsClient *nc = RemoteFsClient::singleton;
	ERR_FAIL_NULL(nc);
	{
		MutexLock lock(nc->stream_mutex);
		id = nc->next_id++;
		nc->accesses[id] = this;
	}
	// A page size below 1 would divide by zero; the settings' range starts at 1.
	page_size = MAX(1, int_setting("network/remote_fs/page_size", DEFAULT_PAGE_SIZE));
	read_ahead_pages = MAX(0, int_setting("network/remote_fs/page_read_ahead", DEFAULT_READ_AHEAD));
}

FileAccessNetwork::~FileAccessNetwork() {
	RemoteFsClient *nc = RemoteFsClient::singleton;
	if (!nc) {
		return;
	}
	if (opened) {
		close_remote();
	}
	MutexLock lock(nc->stream_mutex);
	nc->accesses.erase(id);
}

void FileAccessNetwork::_respond(uint64_t p_len, Error p_status) {
	if (p_status != OK) {
		open_status = p_status;
		return;
	}
	// The length comes from the peer: every page must be addressable and its table allocatable.
	const uint64_t count = p_len / uint64_t(page_size) + (p_len % uint64_t(page_size) ? 1 : 0);
	if (int64_t(p_len) < 0 || count > uint64_t(INT32_MAX)) {
		open_status = ERR_FILE_CORRUPT;
		ERR_FAIL_MSG("The remote file system sent an impossible file length.");
	}
	MutexLock lock(page_mutex);
	if (pages.resize(int(count)) != OK) {
		open_status = ERR_OUT_OF_MEMORY;
		return;
	}
	for (int i = 0; i < pages.size(); i++) {
		pages.write[i] = PageSlot();
	}
	total_size = p_len;
	open_status = OK;
	opened = true;
}

bool FileAccessNetwork::_set_block(uint64_t p_offset, const Vector<uint8_t> &p_block) {
	const uint64_t page64 = p_offset / uint64_t(page_size);
	MutexLock lock(page_mutex);
	if (page64 >= uint64_t(pages.size()) || p_offset % uint64_t(page_size) != 0) {
		// A block this file never asked for: it belongs to an older open of the same object.
		return true;
	}
	const int page = int(page64);
	ERR_FAIL_INDEX_V(page, pages.size(), false);
	// A page of the wrong length would leave its reader waiting for bytes that never come.
	if (page < pages.size() - 1) {
		ERR_FAIL_COND_V(p_block.size() != page_size, false);
	} else {
		const uint64_t expected = total_size - page64 * uint64_t(page_size);
		ERR_FAIL_COND_V_MSG(uint64_t(p_block.size()) != expected, false, "The last page of a remote file has the wrong length.");
	}
	// A stored page is read without the lock while the file is open: it is never replaced.
	if (pages[page].data.is_empty()) {
		pages.write[page].data = p_block;
	}
	pages.write[page].queued = false;
	if (awaited_page == page) {
		awaited_page = -1;
		page_semaphore.post();
	}
	return true;
}

void FileAccessNetwork::request_page(int32_t p_page) const {
	RemoteFsClient *nc = RemoteFsClient::singleton;
	if (p_page >= pages.size()) {
		return;
	}
	const PageSlot &slot = pages[p_page];
	if (slot.data.is_empty() && !slot.queued) {
		{
			MutexLock lock(nc->pending_reads_mutex);
			RemoteFsClient::BlockRequest req;
			req.id = id;
			req.offset = uint64_t(p_page) * uint64_t(page_size);
			req.size = page_size;
			nc->pending_reads.push_back(req);
		}
		const_cast<FileAccessNetwork *>(this)->pages.write[p_page].queued = true;
		nc->work_semaphore.post();
	}
}

Error FileAccessNetwork::_open(const String &p_path, int p_mode_flags) {
	ERR_FAIL_COND_V(p_mode_flags != READ, ERR_UNAVAILABLE);
	RemoteFsClient *nc = RemoteFsClient::singleton;
	ERR_FAIL_NULL_V(nc, ERR_UNCONFIGURED);
	if (opened) {
		close_remote();
	}
	{
		MutexLock lock(nc->stream_mutex);
		if (nc->failed) {
			return ERR_CONNECTION_ERROR;
		}
		nc->put_32(id);
		nc->accesses[id] = this;
		nc->put_32(REQ_OPEN);
		nc->put_text(p_path);
		position = 0;
		end_reached = false;
		cached_page = -1;
		cached_page_data = nullptr;
		open_status = ERR_CONNECTION_ERROR;
	}
	nc->work_semaphore.post();
	reply_semaphore.wait();
	return nc->failed ? ERR_CONNECTION_ERROR : open_status;
}

void FileAccessNetwork::close_remote() {
	RemoteFsClient *nc = RemoteFsClient::singleton;
	MutexLock lock(nc->stream_mutex);
	if (!nc->failed) {
		nc->put_32(id);
		nc->put_32(REQ_CLOSE);
	}
	MutexLock page_lock(page_mutex);
	pages.clear();
	cached_page = -1;
	cached_page_data = nullptr;
	opened = false;
}

bool FileAccessNetwork::file_exists(const String &p_path) {
	RemoteFsClient *nc = RemoteFsClient::singleton;
	ERR_FAIL_NULL_V(nc, false);
	{
		MutexLock lock(nc->stream_mutex);
		if (nc->failed) {
			return false;
		}
		nc->put_32(id);
		nc->put_32(REQ_FILE_EXISTS);
		nc->put_text(p_path);
	}
	nc->work_semaphore.post();
	reply_semaphore.wait();
	return !nc->failed && query_result != 0;
}

uint64_t FileAccessNetwork::_get_modified_time(const String &p_file) {
	RemoteFsClient *nc = RemoteFsClient::singleton;
	ERR_FAIL_NULL_V(nc, 0);
	{
		MutexLock lock(nc->stream_mutex);
		if (nc->failed) {
			return 0;
		}
		nc->put_32(id);
		nc->put_32(REQ_MODIFIED_TIME);
		nc->put_text(p_file);
	}
	nc->work_semaphore.post();
	reply_semaphore.wait();
	return nc->failed ? 0 : query_result;
}

uint32_t FileAccessNetwork::_get_unix_permissions(const String &p_file) {
	ERR_PRINT("Getting UNIX permissions from network drives is not implemented yet");
	return 0;
}

Error FileAccessNetwork::_set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	ERR_PRINT("Setting UNIX permissions on network drives is not implemented yet");
	return ERR_UNAVAILABLE;
}

void FileAccessNetwork::seek(uint64_t p_position) {
	ERR_FAIL_COND_MSG(!opened, "File must be opened before use.");
	end_reached = p_position > total_size;
	position = MIN(p_position, total_size);
}

void FileAccessNetwork::seek_end(int64_t p_position) {
	ERR_FAIL_COND_MSG(!opened, "File must be opened before use.");
	seek(total_size + uint64_t(p_position));
}

uint64_t FileAccessNetwork::get_position() const {
	ERR_FAIL_COND_V_MSG(!opened, 0, "File must be opened before use.");
	return position;
}

uint64_t FileAccessNetwork::get_length() const {
	ERR_FAIL_COND_V_MSG(!opened, 0, "File must be opened before use.");
	return total_size;
}

bool FileAccessNetwork::eof_reached() const {
	ERR_FAIL_COND_V_MSG(!opened, false, "File must be opened before use.");
	return end_reached;
}

uint8_t FileAccessNetwork::get_8() const {
	uint8_t v = 0;
	if (get_buffer(&v, 1) != 1) {
		return 0;
	}
	return v;
}

uint64_t FileAccessNetwork::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V(!p_dst && p_length > 0, -1);
	RemoteFsClient *nc = RemoteFsClient::singleton;
	// Without pages (never opened, or the last open was refused) there is nothing to read.
	if (!opened || !nc) {
		return 0;
	}

	if (position + p_length > total_size) {
		end_reached = true;
		p_length = total_size - position;
	}

	uint64_t done = 0;
	while (done < p_length) {
		const int32_t page = int32_t(position / uint64_t(page_size));
		if (page != cached_page) {
			page_mutex.lock();
			const bool missing = pages[page].data.is_empty();
			if (missing) {
				awaited_page = page;
			}
			for (int32_t i = 0; i < MAX(1, read_ahead_pages); i++) {
				request_page(page + i);
			}
			page_mutex.unlock();
			if (missing) {
				while (true) {
					page_mutex.lock();
					const bool arrived = !pages[page].data.is_empty();
					page_mutex.unlock();
					if (arrived) {
						break;
					}
					if (nc->failed) {
						return done;
					}
					page_semaphore.wait();
				}
			}
			cached_page_data = pages[page].data.ptr();
			cached_page = page;
		}
		const uint64_t in_page = position - uint64_t(page) * uint64_t(page_size);
		const uint64_t n = MIN(p_length - done, uint64_t(page_size) - in_page);
		memcpy(p_dst + done, cached_page_data + in_page, n);
		done += n;
		position += n;
	}
	return done;
}

Error FileAccessNetwork::get_error() const {
	return position == total_size ? ERR_FILE_EOF : OK;
}

void FileAccessNetwork::flush() {
	ERR_FAIL();
}

void FileAccessNetwork::store_8(uint8_t p_dest) {
	ERR_FAIL();
}
