// The connection side of HTTPRequest: one step of a request by the client's status, taking the
// response with its redirects, the worker's loop, and the completion on the main thread.

#include "core/io/compression.h"
#include "core/object/message_queue.h"
#include "core/os/os.h"
#include "scene/main/http_request.h"

// ---- Steps ----

bool HTTPRequest::_update_connection() {
	const HTTPClient::Status status = client->get_status();
	switch (status) {
		case HTTPClient::STATUS_DISCONNECTED: {
			_queue_done(RESULT_CANT_CONNECT, 0, PackedStringArray(), PackedByteArray());
			return true;
		}
		case HTTPClient::STATUS_RESOLVING:
		case HTTPClient::STATUS_CONNECTING:
		case HTTPClient::STATUS_REQUESTING: {
			client->poll();
			return false;
		}
		case HTTPClient::STATUS_CANT_RESOLVE: {
			_queue_done(RESULT_CANT_RESOLVE, 0, PackedStringArray(), PackedByteArray());
			return true;
		}
		case HTTPClient::STATUS_CANT_CONNECT: {
			_queue_done(RESULT_CANT_CONNECT, 0, PackedStringArray(), PackedByteArray());
			return true;
		}
		case HTTPClient::STATUS_CONNECTION_ERROR: {
			_queue_done(RESULT_CONNECTION_ERROR, 0, PackedStringArray(), PackedByteArray());
			return true;
		}
		case HTTPClient::STATUS_SSL_HANDSHAKE_ERROR: {
			_queue_done(RESULT_SSL_HANDSHAKE_ERROR, 0, PackedStringArray(), PackedByteArray());
			return true;
		}
		case HTTPClient::STATUS_CONNECTED: {
			if (!request_sent) {
				const Vector<String> lines = headers;
				const Error err = client->request(method, request_path, lines, request_data.is_empty() ? nullptr : request_data.ptr(), request_data.size());
				if (err != OK) {
					_queue_done(RESULT_CONNECTION_ERROR, 0, PackedStringArray(), PackedByteArray());
					return true;
				}
				request_sent = true;
				return false;
			}
			if (!got_response) {
				bool ended = false;
				if (_accept_response(ended)) {
					return ended;
				}
				_queue_done(RESULT_SUCCESS, response_code, response_headers, PackedByteArray());
				return true;
			}
			if (body_size.load() < 0) {
				if (!_finish_download()) {
					_queue_done(RESULT_DOWNLOAD_FILE_WRITE_ERROR, response_code, response_headers, PackedByteArray());
					return true;
				}
				_queue_done(RESULT_SUCCESS, response_code, response_headers, body);
				return true;
			}
			_queue_done(RESULT_CHUNKED_BODY_SIZE_MISMATCH, response_code, response_headers, PackedByteArray());
			return true;
		}
		case HTTPClient::STATUS_BODY: {
			return _update_body();
		}
	}
	ERR_FAIL_V(false);
}

bool HTTPRequest::_update_body() {
	if (!got_response) {
		bool ended = false;
		if (_accept_response(ended)) {
			return ended;
		}
		if (!client->is_response_chunked() && client->get_response_body_length() == 0) {
			_queue_done(RESULT_SUCCESS, response_code, response_headers, PackedByteArray());
			return true;
		}
		body_size.store(client->is_response_chunked() ? -1 : client->get_response_body_length());
		if (body_size_limit >= 0 && body_size.load() > body_size_limit) {
			_queue_done(RESULT_BODY_SIZE_LIMIT_EXCEEDED, response_code, response_headers, PackedByteArray());
			return true;
		}
		if (!download_file.is_empty() && !_open_download()) {
			_queue_done(RESULT_DOWNLOAD_FILE_CANT_OPEN, response_code, response_headers, PackedByteArray());
			return true;
		}
	}

	client->poll();
	if (client->get_status() != HTTPClient::STATUS_BODY) {
		return false;
	}
	const PackedByteArray chunk = client->read_response_body_chunk();
	if (!chunk.is_empty()) {
		const int64_t total = downloaded_bytes.fetch_add(chunk.size()) + chunk.size();
		if (file.is_valid()) {
			file->store_buffer(chunk.ptr(), chunk.size());
			if (file->get_error() != OK) {
				_queue_done(RESULT_DOWNLOAD_FILE_WRITE_ERROR, response_code, response_headers, PackedByteArray());
				return true;
			}
		} else if (total > INT32_MAX) {
			// An in-memory body is one byte array; a larger one has to go to a download file.
			_queue_done(RESULT_BODY_SIZE_LIMIT_EXCEEDED, response_code, response_headers, PackedByteArray());
			return true;
		} else {
			body.append_array(chunk);
		}
	}
	if (body_size_limit >= 0 && downloaded_bytes.load() > body_size_limit) {
		_queue_done(RESULT_BODY_SIZE_LIMIT_EXCEEDED, response_code, response_headers, PackedByteArray());
		return true;
	}
	const bool complete = body_size.load() >= 0 ? downloaded_bytes.load() == body_size.load() : client->get_status() == HTTPClient::STATUS_DISCONNECTED;
	if (!complete) {
		return false;
	}
	if (!_finish_download()) {
		_queue_done(RESULT_DOWNLOAD_FILE_WRITE_ERROR, response_code, response_headers, PackedByteArray());
		return true;
	}
	_queue_done(RESULT_SUCCESS, response_code, response_headers, body);
	return true;
}

bool HTTPRequest::_accept_response(bool &r_ended) {
	r_ended = true;
	if (!client->has_response()) {
		_queue_done(RESULT_NO_RESPONSE, 0, PackedStringArray(), PackedByteArray());
		return true;
	}
	got_response = true;
	response_code = client->get_response_code();
	List<String> lines;
	client->get_response_headers(&lines);
	response_headers.clear();
	for (const String &line : lines) {
		response_headers.push_back(line);
	}
	downloaded_bytes.store(0);

	if (response_code != 301 && response_code != 302) {
		return false;
	}
	if (max_redirects >= 0 && redirect_count >= max_redirects) {
		_queue_done(RESULT_REDIRECT_LIMIT_REACHED, response_code, response_headers, PackedByteArray());
		return true;
	}
	String target;
	for (int i = 0; i < response_headers.size(); i++) {
		if (response_headers[i].to_lower().begins_with("location: ")) {
			target = response_headers[i].substr(9).strip_edges();
		}
	}
	if (target.is_empty()) {
		return false;
	}
	return _follow_redirect(target, r_ended);
}

// A redirect that leaves the origin takes no credentials along, and one from https to plain
// http is refused: either would hand what the caller sent over a channel it did not choose.
bool HTTPRequest::_follow_redirect(const String &p_target, bool &r_ended) {
	r_ended = true;
	bool new_ssl = use_ssl;
	String new_host = host;
	int new_port = port;
	String new_path = p_target;
	if (_has_control_characters(p_target) || (p_target.begins_with("http") && _split_url(p_target, new_ssl, new_host, new_port, new_path) != OK)) {
		_queue_done(RESULT_REQUEST_FAILED, response_code, response_headers, PackedByteArray());
		return true;
	}
	if (use_ssl && !new_ssl) {
		ERR_PRINT("Redirect from https to plain http refused: " + p_target + ".");
		_queue_done(RESULT_REQUEST_FAILED, response_code, response_headers, PackedByteArray());
		return true;
	}
	if (new_ssl != use_ssl || new_host != host || new_port != port) {
		PackedStringArray kept;
		for (int i = 0; i < headers.size(); i++) {
			const String name = _header_name(headers[i]);
			if (name != "authorization" && name != "proxy-authorization" && name != "cookie") {
				kept.push_back(headers[i]);
			}
		}
		headers = kept;
	}
	client->close();
	use_ssl = new_ssl;
	host = new_host;
	port = new_port;
	request_path = new_path;
	if (client->connect_to_host(host, port, use_ssl, ssl_validate_domain) != OK) {
		_queue_done(RESULT_CANT_CONNECT, response_code, response_headers, PackedByteArray());
		return true;
	}
	request_sent = false;
	got_response = false;
	body_size.store(-1);
	body.clear();
	downloaded_bytes.store(0);
	redirect_count++;
	r_ended = false;
	return true;
}

// ---- Worker ----

void HTTPRequest::_thread_func(void *p_userdata) {
	HTTPRequest *self = static_cast<HTTPRequest *>(p_userdata);
	if (self->client->connect_to_host(self->host, self->port, self->use_ssl, self->ssl_validate_domain) != OK) {
		self->status_snapshot.store(self->client->get_status());
		self->_queue_done(RESULT_CANT_CONNECT, 0, PackedStringArray(), PackedByteArray());
		return;
	}
	while (!self->quit_requested.load()) {
		const bool ended = self->_update_connection();
		self->status_snapshot.store(self->client->get_status());
		if (ended) {
			break;
		}
		OS::get_singleton()->delay_usec(1);
	}
}

// ---- Completion ----

static String _content_encoding(const PackedStringArray &p_headers) {
	for (int i = 0; i < p_headers.size(); i++) {
		const String &line = p_headers[i];
		const int colon = line.find(":");
		if (colon < 1) {
			continue;
		}
		if (line.substr(0, colon).strip_edges().to_lower() == "content-encoding") {
			return line.substr(colon + 1).strip_edges().to_lower();
		}
	}
	return String();
}

void HTTPRequest::_request_done(int p_result, int p_code, const PackedStringArray &p_headers, const PackedByteArray &p_body) {
	cancel_request();
	const String encoding = _content_encoding(p_headers);
	int mode = -1;
	if (encoding == "gzip") {
		mode = Compression::MODE_GZIP;
	} else if (encoding == "deflate") {
		mode = Compression::MODE_DEFLATE;
	}
	if (accept_gzip && mode != -1 && !p_body.is_empty()) {
		const int64_t cap = body_size_limit >= 0 ? body_size_limit : DEFAULT_DECOMPRESSED_LIMIT;
		PackedByteArray decompressed;
		const int status = Compression::decompress_dynamic(decompressed, int(MIN(cap, int64_t(INT32_MAX))), p_body.ptr(), p_body.size(), Compression::Mode(mode));
		if (status == OK) {
			emit_signal(SNAME("request_completed"), p_result, p_code, p_headers, decompressed);
			return;
		}
		if (status == -5) {
			WARN_PRINT("Decompressed size of HTTP response body exceeded body_size_limit");
			p_result = RESULT_BODY_SIZE_LIMIT_EXCEEDED;
		} else {
			WARN_PRINT("Failed to decompress HTTP response body");
			p_result = RESULT_BODY_DECOMPRESS_FAILED;
		}
	}
	emit_signal(SNAME("request_completed"), p_result, p_code, p_headers, p_body);
}

// ---- Registration ----

void HTTPRequest::_bind_methods() {
	ClassDB::bind_method(D_METHOD("request", "url", "custom_headers", "ssl_validate_domain", "method", "request_data"), &HTTPRequest::request, DEFVAL(PackedStringArray()), DEFVAL(true), DEFVAL(HTTPClient::METHOD_GET), DEFVAL(String()));
	ClassDB::bind_method(D_METHOD("request_raw", "url", "custom_headers", "ssl_validate_domain", "method", "request_data_raw"), &HTTPRequest::request_raw, DEFVAL(PackedStringArray()), DEFVAL(true), DEFVAL(HTTPClient::METHOD_GET), DEFVAL(PackedByteArray()));
	ClassDB::bind_method(D_METHOD("cancel_request"), &HTTPRequest::cancel_request);
	ClassDB::bind_method(D_METHOD("get_http_client_status"), &HTTPRequest::get_http_client_status);
	ClassDB::bind_method(D_METHOD("set_use_threads", "enable"), &HTTPRequest::set_use_threads);
	ClassDB::bind_method(D_METHOD("is_using_threads"), &HTTPRequest::is_using_threads);
	ClassDB::bind_method(D_METHOD("set_accept_gzip", "enable"), &HTTPRequest::set_accept_gzip);
	ClassDB::bind_method(D_METHOD("is_accepting_gzip"), &HTTPRequest::is_accepting_gzip);
	ClassDB::bind_method(D_METHOD("set_body_size_limit", "bytes"), &HTTPRequest::set_body_size_limit);
	ClassDB::bind_method(D_METHOD("get_body_size_limit"), &HTTPRequest::get_body_size_limit);
	ClassDB::bind_method(D_METHOD("set_max_redirects", "amount"), &HTTPRequest::set_max_redirects);
	ClassDB::bind_method(D_METHOD("get_max_redirects"), &HTTPRequest::get_max_redirects);
	ClassDB::bind_method(D_METHOD("set_download_file", "path"), &HTTPRequest::set_download_file);
	ClassDB::bind_method(D_METHOD("get_download_file"), &HTTPRequest::get_download_file);
	ClassDB::bind_method(D_METHOD("get_downloaded_bytes"), &HTTPRequest::get_downloaded_bytes);
	ClassDB::bind_method(D_METHOD("get_body_size"), &HTTPRequest::get_body_size);
	ClassDB::bind_method(D_METHOD("_redirect_request"), &HTTPRequest::_redirect_request);
	ClassDB::bind_method(D_METHOD("_request_done"), &HTTPRequest::_request_done);
	ClassDB::bind_method(D_METHOD("set_timeout", "timeout"), &HTTPRequest::set_timeout);
	ClassDB::bind_method(D_METHOD("get_timeout"), &HTTPRequest::get_timeout);
	ClassDB::bind_method(D_METHOD("set_download_chunk_size", "chunk_size"), &HTTPRequest::set_download_chunk_size);
	ClassDB::bind_method(D_METHOD("get_download_chunk_size"), &HTTPRequest::get_download_chunk_size);
	ClassDB::bind_method(D_METHOD("set_http_proxy", "host", "port"), &HTTPRequest::set_http_proxy);
	ClassDB::bind_method(D_METHOD("set_https_proxy", "host", "port"), &HTTPRequest::set_https_proxy);

	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::STRING, "download_file", PROPERTY_HINT_FILE), "set_download_file", "get_download_file");
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "download_chunk_size", PROPERTY_HINT_RANGE, "256,16777216,suffix:B"), "set_download_chunk_size", "get_download_chunk_size");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "use_threads"), "set_use_threads", "is_using_threads");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "accept_gzip"), "set_accept_gzip", "is_accepting_gzip");
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "body_size_limit", PROPERTY_HINT_RANGE, "-1,2000000000,suffix:B"), "set_body_size_limit", "get_body_size_limit");
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "max_redirects", PROPERTY_HINT_RANGE, "-1,64"), "set_max_redirects", "get_max_redirects");
	ClassDB::add_property(cls, PropertyInfo(Variant::FLOAT, "timeout", PROPERTY_HINT_RANGE, "0,3600,0.1,or_greater,suffix:s"), "set_timeout", "get_timeout");

	ClassDB::add_signal(cls, MethodInfo("request_completed", PropertyInfo(Variant::INT, "result"), PropertyInfo(Variant::INT, "response_code"), PropertyInfo(Variant::PACKED_STRING_ARRAY, "headers"), PropertyInfo(Variant::PACKED_BYTE_ARRAY, "body")));

	const char *names[] = { "RESULT_SUCCESS", "RESULT_CHUNKED_BODY_SIZE_MISMATCH", "RESULT_CANT_CONNECT", "RESULT_CANT_RESOLVE",
		"RESULT_CONNECTION_ERROR", "RESULT_SSL_HANDSHAKE_ERROR", "RESULT_NO_RESPONSE", "RESULT_BODY_SIZE_LIMIT_EXCEEDED",
		"RESULT_BODY_DECOMPRESS_FAILED", "RESULT_REQUEST_FAILED", "RESULT_DOWNLOAD_FILE_CANT_OPEN", "RESULT_DOWNLOAD_FILE_WRITE_ERROR",
		"RESULT_REDIRECT_LIMIT_REACHED", "RESULT_TIMEOUT" };
	static_assert(sizeof(names) / sizeof(names[0]) == RESULT_TIMEOUT + 1, "one name per result");
	for (int i = 0; i <= RESULT_TIMEOUT; i++) {
		ClassDB::bind_integer_constant(cls, "Result", names[i], i);
	}
}
