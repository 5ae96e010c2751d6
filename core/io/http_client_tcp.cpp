#include "core/io/http_client_tcp.h"

#include "core/io/stream_peer_tls.h"
#include "core/os/os.h"

#include <cstring>

// The engine's version (major, minor, status, build), as the User-Agent line announces it.
static const char *USER_AGENT_VERSION = "1.0.dev.custom_build";

// Chunked transfer limits: a size line holds at most 32 bytes with its CR LF; a chunk at most
// 2^24 bytes. A response header block holds at most 2^16 bytes.
static const int CHUNK_LINE_MAX = 32;
static const int CHUNK_SIZE_MAX = 1 << 24;
static const int HEADER_BLOCK_MAX = 1 << 16;

HTTPClient *HTTPClientTCP::_create_func() {
	return memnew(HTTPClientTCP);
}

// CR and LF would end a line of the request early and let the rest pass as new headers or a new
// request; NUL ends it for many servers.
static bool _breaks_wire(const String &p_text) {
	for (int i = 0; i < p_text.length(); i++) {
		char32_t c = p_text[i];
		if (c == '\r' || c == '\n' || c == 0) {
			return true;
		}
	}
	return false;
}

Error HTTPClientTCP::connect_to_host(const String &p_host, int p_port, bool p_ssl, bool p_verify_host) {
	close();

	conn_port = p_port;
	conn_host = p_host;

	ip_candidates.clear();

	ssl = p_ssl;
	ssl_verify_host = p_verify_host;

	String host_lower = conn_host.to_lower();
	if (host_lower.begins_with("http://")) {
		conn_host = conn_host.substr(7, conn_host.length() - 7);
	} else if (host_lower.begins_with("https://")) {
		ssl = true;
		conn_host = conn_host.substr(8, conn_host.length() - 8);
	}

	ERR_FAIL_COND_V(conn_host.length() < HOST_MIN_LEN, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V_MSG(_breaks_wire(conn_host), ERR_INVALID_PARAMETER, "Invalid HTTP host: it contains a line break or a NUL character.");

	if (conn_port < 0) {
		conn_port = ssl ? PORT_HTTPS : PORT_HTTP;
	}

	connection = tcp_connection;

	if (ssl && https_proxy_port != -1) {
		proxy_client.instantiate();
		server_host = https_proxy_host;
		server_port = https_proxy_port;
	} else if (!ssl && http_proxy_port != -1) {
		server_host = http_proxy_host;
		server_port = http_proxy_port;
	} else {
		server_host = conn_host;
		server_port = conn_port;
	}

	if (server_host.is_valid_ip_address()) {
		Error err = tcp_connection->connect_to_host(IPAddress(server_host), server_port);
		if (err) {
			status = STATUS_CANT_CONNECT;
			return err;
		}
		status = STATUS_CONNECTING;
	} else {
		ERR_FAIL_NULL_V(IP::get_singleton(), ERR_UNAVAILABLE);
		resolving = IP::get_singleton()->resolve_hostname_queue_item(server_host);
		status = STATUS_RESOLVING;
	}

	return OK;
}

void HTTPClientTCP::set_connection(const Ref<StreamPeer> &p_connection) {
	ERR_FAIL_COND_MSG(p_connection.is_null(), "Connection is not a reference to a valid StreamPeer object.");

	if (ssl) {
		ERR_FAIL_NULL_MSG(Object::cast_to<StreamPeerSSL>(p_connection.ptr()), "Connection is not a reference to a valid StreamPeerSSL object.");
	}

	if (connection == p_connection) {
		return;
	}

	close();
	connection = p_connection;
	status = STATUS_CONNECTED;
}

Ref<StreamPeer> HTTPClientTCP::get_connection() const {
	return connection;
}

static bool _check_request_url(HTTPClientTCP::Method p_method, const String &p_url) {
	switch (p_method) {
		case HTTPClientTCP::METHOD_CONNECT: {
			// An authority: host, ':' and port.
			int pos = p_url.find_char(':');
			return 0 < pos && pos < p_url.length() - 1;
		}
		case HTTPClientTCP::METHOD_OPTIONS: {
			if (p_url == "*") {
				return true;
			}
			[[fallthrough]];
		}
		default:
			// Absolute path or absolute URL.
			return p_url.begins_with("/") || p_url.begins_with("http://") || p_url.begins_with("https://");
	}
}

Error HTTPClientTCP::request(Method p_method, const String &p_url, const Vector<String> &p_headers, const uint8_t *p_body, int p_body_size) {
	ERR_FAIL_INDEX_V(p_method, METHOD_MAX, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(!_check_request_url(p_method, p_url), ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V_MSG(_breaks_wire(p_url), ERR_INVALID_PARAMETER, "Invalid HTTP request target: it contains a line break or a NUL character.");
	ERR_FAIL_COND_V(status != STATUS_CONNECTED, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(connection.is_null(), ERR_INVALID_DATA);
	ERR_FAIL_COND_V(p_body_size < 0 || (p_body_size > 0 && !p_body), ERR_INVALID_PARAMETER);

	for (int i = 0; i < p_headers.size(); i++) {
		String sanitized = p_headers[i].strip_edges();
		ERR_FAIL_COND_V_MSG(sanitized.is_empty(), ERR_INVALID_PARAMETER, "Invalid HTTP header at index " + itos(i) + ": empty.");
		ERR_FAIL_COND_V_MSG(sanitized.find(":") < 1, ERR_INVALID_PARAMETER,
				"Invalid HTTP header at index " + itos(i) + ": String must contain header-value pair, delimited by ':', but was: " + p_headers[i]);
		ERR_FAIL_COND_V_MSG(_breaks_wire(p_headers[i]), ERR_INVALID_PARAMETER, "Invalid HTTP header at index " + itos(i) + ": it contains a line break or a NUL character.");
	}

	String uri = p_url;
	if (!ssl && http_proxy_port != -1) {
		uri = vformat("http://%s:%d%s", conn_host, conn_port, p_url);
	}

	String request = String(_methods[p_method]) + " " + uri + " HTTP/1.1\r\n";
	bool add_host = true;
	bool add_clen = p_body_size > 0;
	bool add_uagent = true;
	bool add_accept = true;
	for (int i = 0; i < p_headers.size(); i++) {
		request += p_headers[i] + "\r\n";
		if (add_host && p_headers[i].findn("Host:") == 0) {
			add_host = false;
		}
		if (add_clen && p_headers[i].findn("Content-Length:") == 0) {
			add_clen = false;
		}
		if (add_uagent && p_headers[i].findn("User-Agent:") == 0) {
			add_uagent = false;
		}
		if (add_accept && p_headers[i].findn("Accept:") == 0) {
			add_accept = false;
		}
	}
	if (add_host) {
		if ((ssl && conn_port == PORT_HTTPS) || (!ssl && conn_port == PORT_HTTP)) {
			request += "Host: " + conn_host + "\r\n";
		} else {
			request += "Host: " + conn_host + ":" + itos(conn_port) + "\r\n";
		}
	}
	if (add_clen) {
		request += "Content-Length: " + itos(p_body_size) + "\r\n";
	}
	if (add_uagent) {
		String platform = OS::get_singleton() ? OS::get_singleton()->get_name() : String();
		request += String("User-Agent: OzmarEngine/") + USER_AGENT_VERSION + " (" + platform + ")\r\n";
	}
	if (add_accept) {
		request += "Accept: */*\r\n";
	}
	request += "\r\n";
	CharString cs = request.utf8();

	request_buffer->clear();
	request_buffer->put_data(reinterpret_cast<const uint8_t *>(cs.get_data()), cs.length());
	if (p_body_size > 0) {
		request_buffer->put_data(p_body, p_body_size);
	}
	request_buffer->seek(0);

	status = STATUS_REQUESTING;
	head_request = p_method == METHOD_HEAD;

	return OK;
}

bool HTTPClientTCP::has_response() const {
	return response_headers.size() != 0;
}

bool HTTPClientTCP::is_response_chunked() const {
	return chunked;
}

int HTTPClientTCP::get_response_code() const {
	return response_num;
}

Error HTTPClientTCP::get_response_headers(List<String> *r_response) {
	if (!response_headers.size()) {
		return ERR_INVALID_PARAMETER;
	}
	for (int i = 0; i < response_headers.size(); i++) {
		r_response->push_back(response_headers[i]);
	}
	response_headers.clear();
	return OK;
}

// Also empties the chunk reader, so a size line cut off by a close never stands in front of the
// next response's.
void HTTPClientTCP::close() {
	if (tcp_connection->get_status() != StreamPeerTCP::STATUS_NONE) {
		tcp_connection->disconnect_from_host();
	}

	connection.unref();
	proxy_client.unref();
	status = STATUS_DISCONNECTED;
	head_request = false;
	if (resolving != IP::RESOLVER_INVALID_ID && IP::get_singleton()) {
		IP::get_singleton()->erase_resolve_item(resolving);
		resolving = IP::RESOLVER_INVALID_ID;
	}

	ip_candidates.clear();
	response_headers.clear();
	response_str.clear();
	request_buffer->clear();
	body_size = -1;
	body_left = 0;
	chunk_left = 0;
	chunk_trailer_part = false;
	chunk.clear();
	read_until_eof = false;
	response_num = 0;
	handshaking = false;
}

Error HTTPClientTCP::_try_candidates(bool p_after_resolve) {
	Error err = p_after_resolve ? ERR_BUG : ERR_CANT_CONNECT;
	while (ip_candidates.size() > 0) {
		if (!p_after_resolve) {
			tcp_connection->disconnect_from_host();
		}
		err = tcp_connection->connect_to_host(ip_address_from_variant(ip_candidates.pop_front()), server_port);
		if (err == OK) {
			if (p_after_resolve) {
				status = STATUS_CONNECTING;
			}
			return OK;
		}
	}
	if (!p_after_resolve) {
		close();
	}
	status = STATUS_CANT_CONNECT;
	return err;
}

Error HTTPClientTCP::_poll_tunnel() {
	if (proxy_client->get_connection().is_null()) {
		proxy_client->set_connection(tcp_connection);
		const Vector<String> headers = { "Host: " + vformat("%s:%d", conn_host, conn_port) };
		Error err = proxy_client->request(METHOD_CONNECT, vformat("%s:%d", conn_host, conn_port), headers, nullptr, 0);
		if (err != OK) {
			status = STATUS_CANT_CONNECT;
			return err;
		}
	}
	Error err = proxy_client->poll();
	if (err == ERR_UNCONFIGURED) {
		return OK;
	} else if (err != OK) {
		status = STATUS_CANT_CONNECT;
		return err;
	}
	switch (proxy_client->get_status()) {
		case STATUS_REQUESTING: {
			return OK;
		}
		case STATUS_BODY: {
			proxy_client->read_response_body_chunk();
			return OK;
		}
		case STATUS_CONNECTED: {
			if (proxy_client->get_response_code() != RESPONSE_OK) {
				status = STATUS_CANT_CONNECT;
				return ERR_CANT_CONNECT;
			}
			proxy_client.unref();
			return OK;
		}
		case STATUS_DISCONNECTED:
		case STATUS_RESOLVING:
		case STATUS_CONNECTING: {
			status = STATUS_CANT_CONNECT;
			ERR_FAIL_V(ERR_BUG);
		}
		default: {
			status = STATUS_CANT_CONNECT;
			return ERR_CANT_CONNECT;
		}
	}
}

// No TLS stream implementation is registered in this build: a TLS connection fails its handshake.
Error HTTPClientTCP::_poll_handshake() {
	close();
	status = STATUS_SSL_HANDSHAKE_ERROR;
	return ERR_CANT_CONNECT;
}

Error HTTPClientTCP::_get_http_data(uint8_t *p_buffer, int p_bytes, int &r_received) {
	if (blocking) {
		// Partial reads in a loop: a whole read that meets the end of the stream would not tell
		// how many bytes arrived before it.
		Error err = ERR_FILE_EOF;
		int read = 0;
		int left = p_bytes;
		r_received = 0;
		while (left > 0) {
			err = connection->get_partial_data(p_buffer + r_received, left, read);
			if (err == OK) {
				r_received += read;
			} else if (err == ERR_FILE_EOF) {
				r_received += read;
				return err;
			} else {
				return err;
			}
			left -= read;
		}
		return err;
	}
	return connection->get_partial_data(p_buffer, p_bytes, r_received);
}

Error HTTPClientTCP::_poll_request() {
	if (request_buffer->get_available_bytes()) {
		int avail = request_buffer->get_available_bytes();
		int pos = request_buffer->get_position();
		const Vector<uint8_t> data = request_buffer->get_data_array();
		int wrote = 0;
		Error err;
		if (blocking) {
			err = connection->put_data(data.ptr() + pos, avail);
			wrote += avail;
		} else {
			err = connection->put_partial_data(data.ptr() + pos, avail, wrote);
		}
		if (err != OK) {
			close();
			status = STATUS_CONNECTION_ERROR;
			return ERR_CONNECTION_ERROR;
		}
		pos += wrote;
		request_buffer->seek(pos);
		if (avail - wrote > 0) {
			return OK;
		}
		request_buffer->clear();
	}

	while (true) {
		uint8_t byte;
		int rec = 0;
		Error err = _get_http_data(&byte, 1, rec);
		if (err != OK) {
			close();
			status = STATUS_CONNECTION_ERROR;
			return ERR_CONNECTION_ERROR;
		}
		if (rec == 0) {
			return OK;
		}

		response_str.push_back(byte);
		int rs = response_str.size();
		if (rs > HEADER_BLOCK_MAX) {
			close();
			status = STATUS_CONNECTION_ERROR;
			ERR_FAIL_V_MSG(ERR_CONNECTION_ERROR, "HTTP response header block too big!! >64kb");
		}
		if ((rs >= 2 && response_str[rs - 2] == '\n' && response_str[rs - 1] == '\n') ||
				(rs >= 4 && response_str[rs - 4] == '\r' && response_str[rs - 3] == '\n' && response_str[rs - 2] == '\r' && response_str[rs - 1] == '\n')) {
			break;
		}
	}

	String response;
	response.parse_utf8(reinterpret_cast<const char *>(response_str.ptr()), response_str.size());
	Vector<String> responses = response.split("\n");
	body_size = -1;
	chunked = false;
	body_left = 0;
	chunk_left = 0;
	chunk_trailer_part = false;
	read_until_eof = false;
	response_str.clear();
	response_headers.clear();
	response_num = RESPONSE_OK;

	// The first line must be a status line: "HTTP/<major>.<minor> <three digits>" and a reason.
	const String status_line = responses.size() ? responses[0].strip_edges() : String();
	if (!_is_status_line(status_line)) {
		close();
		status = STATUS_CONNECTION_ERROR;
		ERR_FAIL_V_MSG(ERR_CONNECTION_ERROR, "HTTP Invalid status line!!");
	}
	response_num = int(status_line.substr(9, 3).to_int());

	for (int i = 1; i < responses.size(); i++) {
		String header = responses[i].strip_edges();
		if (header.length() == 0) {
			continue;
		}
		response_headers.push_back(header);
		const int colon = header.find(":");
		if (colon < 0) {
			continue;
		}
		// Field names and the tokens below are case-insensitive; white space around the value is optional.
		const String name = header.substr(0, colon).strip_edges().to_lower();
		const String value = header.substr(colon + 1, header.length()).strip_edges().to_lower();
		if (name == "content-length") {
			body_size = value.to_int();
			body_left = body_size;
		} else if (name == "transfer-encoding") {
			// With several codings, chunked is the last one applied.
			chunked = value.get_slicec(',', value.get_slice_count(",") - 1).strip_edges() == "chunked";
		}
	}

	// An interim response is followed by the real one on the same connection.
	if (response_num >= 100 && response_num < 200) {
		response_headers.clear();
		body_size = -1;
		body_left = 0;
		chunked = false;
		return OK;
	}

	// A length below zero is not a length: the response cannot be read safely.
	if (body_size < -1) {
		close();
		status = STATUS_CONNECTION_ERROR;
		ERR_FAIL_V_MSG(ERR_CONNECTION_ERROR, "HTTP Invalid Content-Length!!");
	}

	// A HEAD response carries no body, whatever its headers announce.
	if (head_request) {
		body_size = 0;
		body_left = 0;
		chunked = false;
	}

	// 204 and 304 never carry a body; any other response without a length or chunking ends
	// where the server closes the connection.
	if (body_size != -1 || chunked) {
		status = STATUS_BODY;
	} else if (response_num == RESPONSE_NO_CONTENT || response_num == RESPONSE_NOT_MODIFIED) {
		status = STATUS_CONNECTED;
	} else {
		read_until_eof = true;
		status = STATUS_BODY;
	}
	return OK;
}

bool HTTPClientTCP::_is_status_line(const String &p_line) {
	if (p_line.length() < 12 || !p_line.begins_with("HTTP/")) {
		return false;
	}
	const auto digit = [&](int p_i) { return p_line[p_i] >= '0' && p_line[p_i] <= '9'; };
	return digit(5) && p_line[6] == '.' && digit(7) && p_line[8] == ' ' && digit(9) && digit(10) && digit(11) &&
			(p_line.length() == 12 || p_line[12] == ' ');
}

Error HTTPClientTCP::poll() {
	if (tcp_connection.is_valid()) {
		tcp_connection->poll();
	}
	switch (status) {
		case STATUS_RESOLVING: {
			ERR_FAIL_COND_V(resolving == IP::RESOLVER_INVALID_ID, ERR_BUG);

			IP::ResolverStatus rstatus = IP::get_singleton()->get_resolve_item_status(resolving);
			switch (rstatus) {
				case IP::RESOLVER_STATUS_WAITING:
					return OK;

				case IP::RESOLVER_STATUS_DONE: {
					List<IPAddress> addresses;
					IP::get_singleton()->get_resolve_item_addresses(resolving, &addresses);
					ip_candidates.clear();
					for (const List<IPAddress>::Element *E = addresses.front(); E; E = E->next()) {
						ip_candidates.push_back(String(E->get()));
					}
					IP::get_singleton()->erase_resolve_item(resolving);
					resolving = IP::RESOLVER_INVALID_ID;
					return _try_candidates(true);
				}
				case IP::RESOLVER_STATUS_NONE:
				case IP::RESOLVER_STATUS_ERROR: {
					IP::get_singleton()->erase_resolve_item(resolving);
					resolving = IP::RESOLVER_INVALID_ID;
					close();
					status = STATUS_CANT_RESOLVE;
					return ERR_CANT_RESOLVE;
				}
			}
		} break;
		case STATUS_CONNECTING: {
			StreamPeerTCP::Status s = tcp_connection->get_status();
			switch (s) {
				case StreamPeerTCP::STATUS_CONNECTING: {
					return OK;
				}
				case StreamPeerTCP::STATUS_CONNECTED: {
					if (ssl && proxy_client.is_valid()) {
						return _poll_tunnel();
					} else if (ssl) {
						return _poll_handshake();
					}
					ip_candidates.clear();
					status = STATUS_CONNECTED;
					return OK;
				}
				case StreamPeerTCP::STATUS_ERROR:
				case StreamPeerTCP::STATUS_NONE: {
					return _try_candidates(false);
				}
			}
		} break;
		case STATUS_BODY:
		case STATUS_CONNECTED: {
			// Only a TCP peer tells whether it is still connected; a supplied stream of another
			// kind is taken as alive until a read or write fails.
			StreamPeerTCP *tcp = Object::cast_to<StreamPeerTCP>(connection.ptr());
			if (tcp && tcp != tcp_connection.ptr()) {
				tcp->poll();
			}
			if (tcp && tcp->get_status() != StreamPeerTCP::STATUS_CONNECTED) {
				status = STATUS_CONNECTION_ERROR;
				return ERR_CONNECTION_ERROR;
			}
			return OK;
		}
		case STATUS_REQUESTING: {
			return _poll_request();
		}
		case STATUS_DISCONNECTED: {
			return ERR_UNCONFIGURED;
		}
		case STATUS_CONNECTION_ERROR:
		case STATUS_SSL_HANDSHAKE_ERROR: {
			return ERR_CONNECTION_ERROR;
		}
		case STATUS_CANT_CONNECT: {
			return ERR_CANT_CONNECT;
		}
		case STATUS_CANT_RESOLVE: {
			return ERR_CANT_RESOLVE;
		}
	}

	return OK;
}

int64_t HTTPClientTCP::get_response_body_length() const {
	return body_size;
}

// One whole chunk, or nothing while it is still arriving; the trailer's empty line ends the body.
Error HTTPClientTCP::_read_chunked_body(PackedByteArray &r_ret) {
	Error err = OK;
	while (true) {
		if (chunk_trailer_part) {
			// Trailer lines are consumed, so the next response starts where it should.
			uint8_t b;
			int rec = 0;
			err = _get_http_data(&b, 1, rec);
			if (rec == 0) {
				break;
			}
			chunk.push_back(b);
			int cs = chunk.size();
			if ((cs >= 2 && chunk[cs - 2] == '\r' && chunk[cs - 1] == '\n')) {
				if (cs == 2) {
					chunk_trailer_part = false;
					status = STATUS_CONNECTED;
					chunk.clear();
					break;
				} else {
					chunk.clear();
				}
			}
		} else if (chunk_left == 0) {
			uint8_t b;
			int rec = 0;
			err = _get_http_data(&b, 1, rec);
			if (rec == 0) {
				break;
			}
			chunk.push_back(b);

			if (chunk.size() > CHUNK_LINE_MAX) {
				ERR_PRINT("HTTP Invalid chunk hex len");
				status = STATUS_CONNECTION_ERROR;
				break;
			}

			if (chunk.size() > 2 && chunk[chunk.size() - 2] == '\r' && chunk[chunk.size() - 1] == '\n') {
				int len = 0;
				bool bad = false;
				for (int i = 0; i < chunk.size() - 2; i++) {
					char c = char(chunk[i]);
					int v = 0;
					if (c >= '0' && c <= '9') {
						v = c - '0';
					} else if (c >= 'a' && c <= 'f') {
						v = c - 'a' + 10;
					} else if (c >= 'A' && c <= 'F') {
						v = c - 'A' + 10;
					} else {
						ERR_PRINT("HTTP Chunk len not in hex!!");
						status = STATUS_CONNECTION_ERROR;
						bad = true;
						break;
					}
					len <<= 4;
					len |= v;
					if (len > CHUNK_SIZE_MAX) {
						ERR_PRINT("HTTP Chunk too big!! >16mb");
						status = STATUS_CONNECTION_ERROR;
						bad = true;
						break;
					}
				}
				if (bad) {
					break;
				}

				if (len == 0) {
					chunk_trailer_part = true;
					chunk.clear();
					break;
				}

				chunk_left = len + 2;
				chunk.resize(chunk_left);
			}
		} else {
			int rec = 0;
			err = _get_http_data(&chunk.write[chunk.size() - chunk_left], chunk_left, rec);
			if (rec == 0) {
				break;
			}
			chunk_left -= rec;

			if (chunk_left == 0) {
				if (chunk[chunk.size() - 2] != '\r' || chunk[chunk.size() - 1] != '\n') {
					ERR_PRINT("HTTP Invalid chunk terminator (not \\r\\n)");
					status = STATUS_CONNECTION_ERROR;
					break;
				}

				r_ret.resize(chunk.size() - 2);
				memcpy(r_ret.ptrw(), chunk.ptr(), size_t(chunk.size() - 2));
				chunk.clear();
			}

			break;
		}
	}
	return err;
}

// Up to read_chunk_size bytes of a body read by length or until the server closes.
Error HTTPClientTCP::_read_plain_body(PackedByteArray &r_ret) {
	Error err = OK;
	int to_read = !read_until_eof ? int(MIN(body_left, int64_t(read_chunk_size))) : read_chunk_size;
	r_ret.resize(to_read);
	int offset = 0;
	while (to_read > 0) {
		int rec = 0;
		err = _get_http_data(r_ret.ptrw() + offset, to_read, rec);
		if (rec <= 0) {
			break;
		}
		offset += rec;
		to_read -= rec;
		if (!read_until_eof) {
			body_left -= rec;
		}
		if (err != OK) {
			break;
		}
	}
	r_ret.resize(offset);
	return err;
}

PackedByteArray HTTPClientTCP::read_response_body_chunk() {
	ERR_FAIL_COND_V(status != STATUS_BODY, PackedByteArray());

	PackedByteArray ret;
	Error err = chunked ? _read_chunked_body(ret) : _read_plain_body(ret);

	if (err != OK) {
		close();

		if (err == ERR_FILE_EOF) {
			status = STATUS_DISCONNECTED;
		} else {
			status = STATUS_CONNECTION_ERROR;
		}
	} else if (body_left == 0 && !chunked && !read_until_eof) {
		status = STATUS_CONNECTED;
	}

	return ret;
}

HTTPClientTCP::Status HTTPClientTCP::get_status() const {
	return status;
}

void HTTPClientTCP::set_blocking_mode(bool p_enable) {
	blocking = p_enable;
}

bool HTTPClientTCP::is_blocking_mode_enabled() const {
	return blocking;
}

void HTTPClientTCP::set_read_chunk_size(int p_size) {
	ERR_FAIL_COND(p_size < 256 || p_size > (1 << 24));
	read_chunk_size = p_size;
}

int HTTPClientTCP::get_read_chunk_size() const {
	return read_chunk_size;
}

void HTTPClientTCP::set_http_proxy(const String &p_host, int p_port) {
	if (p_host.is_empty() || p_port == -1) {
		http_proxy_host = "";
		http_proxy_port = -1;
	} else {
		http_proxy_host = p_host;
		http_proxy_port = p_port;
	}
}

void HTTPClientTCP::set_https_proxy(const String &p_host, int p_port) {
	if (p_host.is_empty() || p_port == -1) {
		https_proxy_host = "";
		https_proxy_port = -1;
	} else {
		https_proxy_host = p_host;
		https_proxy_port = p_port;
	}
}

HTTPClientTCP::HTTPClientTCP() {
	tcp_connection.instantiate();
	request_buffer.instantiate();
}

// A client destroyed while resolving frees its resolver slot, which would otherwise stay taken.
HTTPClientTCP::~HTTPClientTCP() {
	if (resolving != IP::RESOLVER_INVALID_ID && IP::get_singleton()) {
		IP::get_singleton()->erase_resolve_item(resolving);
	}
}
