#pragma once

// A node that performs one HTTP/1.1 request at a time through a client of its own, driven once
// per idle frame or on a worker thread, and reports the end of every accepted request with
// "request_completed" on the main thread.
//
// Invariants: `requesting` is set from acceptance until cancel_request (which every completion
// runs); while a worker thread runs it alone touches the client, the body, the response fields,
// the download file and the request path; the main thread reads only the atomic counters and the
// status snapshot meanwhile. Every accepted request gets a new serial, and a queued completion
// that carries an older serial is dropped, so it never ends a newer request.

#include "core/io/file_access.h"
#include "core/io/http_client.h"
#include "core/os/thread.h"
#include "scene/main/node.h"

#include <atomic>

class Timer;

class HTTPRequest : public Node {
	QZCLASS(HTTPRequest, Node);

public:
	enum Result {
		RESULT_SUCCESS,
		RESULT_CHUNKED_BODY_SIZE_MISMATCH,
		RESULT_CANT_CONNECT,
		RESULT_CANT_RESOLVE,
		RESULT_CONNECTION_ERROR,
		RESULT_SSL_HANDSHAKE_ERROR,
		RESULT_NO_RESPONSE,
		RESULT_BODY_SIZE_LIMIT_EXCEEDED,
		RESULT_BODY_DECOMPRESS_FAILED,
		RESULT_REQUEST_FAILED,
		RESULT_DOWNLOAD_FILE_CANT_OPEN,
		RESULT_DOWNLOAD_FILE_WRITE_ERROR,
		RESULT_REDIRECT_LIMIT_REACHED,
		RESULT_TIMEOUT,
	};

	// The bound on a decompressed body while body_size_limit sets none: a small compressed
	// response may not expand without end in memory.
	static constexpr int64_t DEFAULT_DECOMPRESSED_LIMIT = int64_t(256) << 20;

private:
	bool requesting = false;
	String request_path;
	String host;
	int port = 80;
	PackedStringArray headers;
	bool ssl_validate_domain = false;
	bool use_ssl = false;
	HTTPClient::Method method = HTTPClient::METHOD_GET;
	PackedByteArray request_data;
	bool request_sent = false;
	Ref<HTTPClient> client;
	PackedByteArray body;
	std::atomic<bool> use_threads{ false };
	bool accept_gzip = true;
	bool got_response = false;
	int response_code = 0;
	PackedStringArray response_headers;
	String download_file;
	Ref<FileAccess> file; // Open on the temporary beside download_file during the body.
	String download_temp_path;
	std::atomic<int64_t> body_size{ -1 };
	std::atomic<int64_t> downloaded_bytes{ 0 };
	int64_t body_size_limit = -1;
	int redirect_count = 0;
	int max_redirects = 8;
	double timeout = 0;
	std::atomic<bool> quit_requested{ false };
	// The client's status as the worker last saw it; read instead of the client while it runs.
	std::atomic<int> status_snapshot{ HTTPClient::STATUS_DISCONNECTED };
	uint64_t request_serial = 0;
	Thread thread;
	Timer *timer = nullptr;

	// The URL's parts, or an error with its report; nothing of the node changes.
	static bool _has_control_characters(const String &p_text);
	// A header line's name, trimmed and lower-cased.
	static String _header_name(const String &p_line);
	static Error _split_url(const String &p_url, bool &r_ssl, String &r_host, int &r_port, String &r_path);
	Error _parse_url(const String &p_url);
	bool _update_connection();
	bool _update_body();
	// Whether the step is decided, with its answer in r_ended.
	bool _accept_response(bool &r_ended);
	bool _follow_redirect(const String &p_target, bool &r_ended);
	static void _thread_func(void *p_userdata);
	void _queue_done(int p_result, int p_code, const PackedStringArray &p_headers, const PackedByteArray &p_body);
	bool _open_download();
	// Closes the temporary and renames it over download_file; false when a write or the rename
	// failed.
	bool _finish_download();
	void _discard_download();
	void _timeout();

	friend class RequestDoneCallable;
	friend class TimeoutCallable;
	void _deliver(uint64_t p_serial, const Variant **p_args, int p_argcount);

protected:
	static void _bind_methods();
	void _notification(int p_what);

public:
	Error request(const String &p_url, const PackedStringArray &p_custom_headers = PackedStringArray(), bool p_ssl_validate_domain = true, HTTPClient::Method p_method = HTTPClient::METHOD_GET, const String &p_request_data = String());
	// Refuses URLs and header lines that hold line breaks or other control characters.
	Error request_raw(const String &p_url, const PackedStringArray &p_custom_headers = PackedStringArray(), bool p_ssl_validate_domain = true, HTTPClient::Method p_method = HTTPClient::METHOD_GET, const PackedByteArray &p_request_data_raw = PackedByteArray());
	// Ends the current request without a signal.
	void cancel_request();
	HTTPClient::Status get_http_client_status() const;

	void set_use_threads(bool p_use);
	bool is_using_threads() const { return use_threads.load(); }
	void set_accept_gzip(bool p_gzip) { accept_gzip = p_gzip; }
	bool is_accepting_gzip() const { return accept_gzip; }
	void set_body_size_limit(int64_t p_bytes);
	int64_t get_body_size_limit() const { return body_size_limit; }
	void set_max_redirects(int p_max) { max_redirects = p_max; }
	int get_max_redirects() const { return max_redirects; }
	void set_download_file(const String &p_file);
	String get_download_file() const { return download_file; }
	int64_t get_downloaded_bytes() const { return downloaded_bytes.load(); }
	int64_t get_body_size() const { return body_size.load(); }
	void _redirect_request(const String &) {}
	void _request_done(int p_result, int p_code, const PackedStringArray &p_headers, const PackedByteArray &p_body);
	void set_timeout(double p_timeout);
	double get_timeout() { return timeout; }
	void set_download_chunk_size(int p_chunk_size);
	int get_download_chunk_size() const;
	void set_http_proxy(const String &p_host, int p_port);
	void set_https_proxy(const String &p_host, int p_port);

	HTTPRequest();
	~HTTPRequest() override;
};

VARIANT_ENUM_CAST(HTTPRequest::Result);
