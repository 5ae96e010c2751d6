#include "scene/main/http_request.h"

#include "core/io/dir_access.h"
#include "core/object/message_queue.h"
#include "scene/main/timer.h"

#include <cstring>

// ---- Callables that reach the node by id ----

// Delivers one completion to the request it belongs to; a completion of an earlier request (one
// that was cancelled, timed out or replaced since) is dropped.
class RequestDoneCallable : public CallableCustom {
	ObjectID node;
	uint64_t serial;

	static bool _equal(const CallableCustom *p_a, const CallableCustom *p_b) {
		const RequestDoneCallable *a = static_cast<const RequestDoneCallable *>(p_a);
		const RequestDoneCallable *b = static_cast<const RequestDoneCallable *>(p_b);
		return a->node == b->node && a->serial == b->serial;
	}
	static bool _less(const CallableCustom *p_a, const CallableCustom *p_b) {
		const RequestDoneCallable *a = static_cast<const RequestDoneCallable *>(p_a);
		const RequestDoneCallable *b = static_cast<const RequestDoneCallable *>(p_b);
		return a->node != b->node ? uint64_t(a->node) < uint64_t(b->node) : a->serial < b->serial;
	}

public:
	RequestDoneCallable(ObjectID p_node, uint64_t p_serial) :
			node(p_node), serial(p_serial) {}

	uint32_t hash() const override { return hash_one_uint64(uint64_t(node)) ^ uint32_t(serial); }
	String get_as_text() const override { return "HTTPRequest::_request_done"; }
	CompareEqualFunc get_equal_function() const override { return _equal; }
	CompareLessFunc get_less_function() const override { return _less; }
	ObjectID get_object_id() const override { return node; }
	void call(const Variant **p_args, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		r_return_value = Variant();
		HTTPRequest *target = ObjectDB::get_instance<HTTPRequest>(node);
		if (!target) {
			r_call_error.error = Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
			return;
		}
		r_call_error.error = Callable::CallError::CALL_OK;
		target->_deliver(serial, p_args, p_argcount);
	}
};

class TimeoutCallable : public CallableCustom {
	ObjectID node;

	static bool _equal(const CallableCustom *p_a, const CallableCustom *p_b) {
		return static_cast<const TimeoutCallable *>(p_a)->node == static_cast<const TimeoutCallable *>(p_b)->node;
	}
	static bool _less(const CallableCustom *p_a, const CallableCustom *p_b) {
		return uint64_t(static_cast<const TimeoutCallable *>(p_a)->node) < uint64_t(static_cast<const TimeoutCallable *>(p_b)->node);
	}

public:
	explicit TimeoutCallable(ObjectID p_node) :
			node(p_node) {}

	uint32_t hash() const override { return hash_one_uint64(uint64_t(node)); }
	String get_as_text() const override { return "HTTPRequest::_timeout"; }
	CompareEqualFunc get_equal_function() const override { return _equal; }
	CompareLessFunc get_less_function() const override { return _less; }
	ObjectID get_object_id() const override { return node; }
	void call(const Variant **, int, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		r_return_value = Variant();
		HTTPRequest *target = ObjectDB::get_instance<HTTPRequest>(node);
		if (!target) {
			r_call_error.error = Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
			return;
		}
		r_call_error.error = Callable::CallError::CALL_OK;
		target->_timeout();
	}
};

// ---- Construction ----

HTTPRequest::HTTPRequest() {
	client = Ref<HTTPClient>(HTTPClient::create());
	timer = memnew(Timer);
	timer->set_one_shot(true);
	timer->connect("timeout", Callable(memnew(TimeoutCallable(get_instance_id()))));
	add_child(timer);
}

HTTPRequest::~HTTPRequest() {
	if (thread.is_started()) {
		quit_requested.store(true);
		thread.wait_to_finish();
	}
	_discard_download();
}

// ---- Checks ----

bool HTTPRequest::_has_control_characters(const String &p_text) {
	for (int i = 0; i < p_text.length(); i++) {
		const char32_t c = p_text[i];
		if (c < 0x20 || c == 0x7f) {
			return true;
		}
	}
	return false;
}

String HTTPRequest::_header_name(const String &p_line) {
	const int colon = p_line.find(":");
	return (colon == -1 ? p_line : p_line.substr(0, colon)).strip_edges().to_lower();
}

HTTPClient::Status HTTPRequest::get_http_client_status() const {
	if (thread.is_started()) {
		return HTTPClient::Status(status_snapshot.load());
	}
	return client->get_status();
}

// ---- Starting and ending ----

Error HTTPRequest::_split_url(const String &p_url, bool &r_ssl, String &r_host, int &r_port, String &r_path) {
	String scheme;
	const Error err = p_url.parse_url(scheme, r_host, r_port, r_path);
	ERR_FAIL_COND_V_MSG(err != OK, err, "Error parsing URL: " + p_url + ".");
	if (scheme == "https://") {
		r_ssl = true;
		if (r_port == 0) {
			r_port = 443;
		}
	} else if (scheme == "http://") {
		r_ssl = false;
		if (r_port == 0) {
			r_port = 80;
		}
	} else {
		ERR_FAIL_V_MSG(ERR_INVALID_PARAMETER, "Invalid URL scheme: " + scheme + ".");
	}
	if (r_path.is_empty()) {
		r_path = "/";
	}
	return OK;
}

Error HTTPRequest::_parse_url(const String &p_url) {
	use_ssl = false;
	request_path = String();
	port = 80;
	request_sent = false;
	got_response = false;
	body_size.store(-1);
	body.clear();
	downloaded_bytes.store(0);
	redirect_count = 0;
	return _split_url(p_url, use_ssl, host, port, request_path);
}

Error HTTPRequest::request(const String &p_url, const PackedStringArray &p_custom_headers, bool p_ssl_validate_domain, HTTPClient::Method p_method, const String &p_request_data) {
	PackedByteArray raw;
	if (!p_request_data.is_empty()) {
		const CharString utf8 = p_request_data.utf8();
		raw.resize(utf8.length());
		memcpy(raw.ptrw(), utf8.get_data(), utf8.length());
	}
	return request_raw(p_url, p_custom_headers, p_ssl_validate_domain, p_method, raw);
}

Error HTTPRequest::request_raw(const String &p_url, const PackedStringArray &p_custom_headers, bool p_ssl_validate_domain, HTTPClient::Method p_method, const PackedByteArray &p_request_data_raw) {
	ERR_FAIL_COND_V(!is_inside_tree(), ERR_UNCONFIGURED);
	ERR_FAIL_COND_V_MSG(requesting, ERR_BUSY, "HTTPRequest is processing a request. Wait for completion or cancel it before attempting a new one.");
	// A line break would let the caller's text start a header or a second request of its own.
	ERR_FAIL_COND_V_MSG(_has_control_characters(p_url), ERR_INVALID_PARAMETER, "Invalid URL: line breaks and control characters are not allowed.");
	for (int i = 0; i < p_custom_headers.size(); i++) {
		ERR_FAIL_COND_V_MSG(_has_control_characters(p_custom_headers[i]), ERR_INVALID_PARAMETER, vformat("Invalid header %d: line breaks and control characters are not allowed.", i));
	}

	method = p_method;
	const Error err = _parse_url(p_url);
	if (err != OK) {
		return err;
	}
	ssl_validate_domain = p_ssl_validate_domain;
	headers = p_custom_headers;
	if (accept_gzip) {
		bool has_accept_encoding = false;
		for (int i = 0; i < headers.size(); i++) {
			has_accept_encoding = has_accept_encoding || headers[i].strip_edges().to_lower().begins_with("accept-encoding");
		}
		if (!has_accept_encoding) {
			headers.push_back("Accept-Encoding: gzip, deflate");
		}
	}
	request_data = p_request_data_raw;
	requesting = true;
	request_serial++;
	// The time-out counts from acceptance: a refused call leaves no timer behind.
	if (timeout > 0) {
		timer->stop();
		timer->start(timeout);
	}

	if (use_threads.load()) {
		quit_requested.store(false);
		status_snapshot.store(HTTPClient::STATUS_RESOLVING);
		client->set_blocking_mode(true);
		thread.start(_thread_func, this);
		return OK;
	}
	client->set_blocking_mode(false);
	if (client->connect_to_host(host, port, use_ssl, ssl_validate_domain) != OK) {
		_queue_done(RESULT_CANT_CONNECT, 0, PackedStringArray(), PackedByteArray());
		return ERR_CANT_CONNECT;
	}
	set_process_internal(true);
	return OK;
}

void HTTPRequest::cancel_request() {
	timer->stop();
	if (!requesting) {
		return;
	}
	if (thread.is_started()) {
		quit_requested.store(true);
		thread.wait_to_finish();
		status_snapshot.store(HTTPClient::STATUS_DISCONNECTED);
	} else {
		set_process_internal(false);
	}
	_discard_download();
	client->close();
	body.clear();
	got_response = false;
	response_code = -1;
	request_sent = false;
	requesting = false;
	request_serial++;
}

void HTTPRequest::_timeout() {
	cancel_request();
	_queue_done(RESULT_TIMEOUT, 0, PackedStringArray(), PackedByteArray());
}

// ---- Download file ----

bool HTTPRequest::_open_download() {
	download_temp_path = download_file + ".part";
	Error err = OK;
	file = FileAccess::open(download_temp_path, FileAccess::WRITE, &err);
	return file.is_valid() && err == OK;
}

bool HTTPRequest::_finish_download() {
	if (file.is_null()) {
		return true;
	}
	const bool written = file->get_error() == OK && file->close() == OK;
	file = Ref<FileAccess>();
	Ref<DirAccess> dir = DirAccess::create_by_path(download_file);
	if (!written || dir.is_null() || dir->rename(download_temp_path, download_file) != OK) {
		_discard_download();
		return false;
	}
	download_temp_path = String();
	return true;
}

void HTTPRequest::_discard_download() {
	if (file.is_valid()) {
		file->close();
		file = Ref<FileAccess>();
	}
	if (!download_temp_path.is_empty()) {
		Ref<DirAccess> dir = DirAccess::create_by_path(download_temp_path);
		if (dir.is_valid() && dir->file_exists(download_temp_path)) {
			dir->remove(download_temp_path);
		}
		download_temp_path = String();
	}
}

// ---- Completion ----

void HTTPRequest::_queue_done(int p_result, int p_code, const PackedStringArray &p_headers, const PackedByteArray &p_body) {
	const Variant args[4] = { p_result, p_code, p_headers, p_body };
	const Variant *argptrs[4] = { &args[0], &args[1], &args[2], &args[3] };
	MessageQueue::get_singleton()->push_callablep(Callable(memnew(RequestDoneCallable(get_instance_id(), request_serial))), argptrs, 4);
}

void HTTPRequest::_deliver(uint64_t p_serial, const Variant **p_args, int p_argcount) {
	if (p_serial != request_serial) {
		return;
	}
	ERR_FAIL_COND(p_argcount != 4);
	_request_done(*p_args[0], *p_args[1], *p_args[2], *p_args[3]);
}

// ---- Setters ----

void HTTPRequest::set_use_threads(bool p_use) {
	ERR_FAIL_COND(get_http_client_status() != HTTPClient::STATUS_DISCONNECTED);
	use_threads.store(p_use);
}

void HTTPRequest::set_body_size_limit(int64_t p_bytes) {
	ERR_FAIL_COND(get_http_client_status() != HTTPClient::STATUS_DISCONNECTED);
	body_size_limit = p_bytes;
}

void HTTPRequest::set_download_file(const String &p_file) {
	ERR_FAIL_COND(get_http_client_status() != HTTPClient::STATUS_DISCONNECTED);
	download_file = p_file;
}

void HTTPRequest::set_timeout(double p_timeout) {
	ERR_FAIL_COND(p_timeout < 0);
	timeout = p_timeout;
}

void HTTPRequest::set_download_chunk_size(int p_chunk_size) {
	ERR_FAIL_COND(get_http_client_status() != HTTPClient::STATUS_DISCONNECTED);
	client->set_read_chunk_size(p_chunk_size);
}

int HTTPRequest::get_download_chunk_size() const {
	return client->get_read_chunk_size();
}

void HTTPRequest::set_http_proxy(const String &p_host, int p_port) {
	client->set_http_proxy(p_host, p_port);
}

void HTTPRequest::set_https_proxy(const String &p_host, int p_port) {
	client->set_https_proxy(p_host, p_port);
}

void HTTPRequest::_notification(int p_what) {
	switch (p_what) {
		case NOTIFICATION_INTERNAL_PROCESS: {
			if (use_threads.load()) {
				return;
			}
			if (_update_connection()) {
				set_process_internal(false);
			}
		} break;
		case NOTIFICATION_EXIT_TREE: {
			if (requesting) {
				cancel_request();
			}
		} break;
	}
}
