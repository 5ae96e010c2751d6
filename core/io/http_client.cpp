#include "core/io/http_client.h"

#include "core/io/http_client_tcp.h"
#include "core/variant/dictionary.h"

const char *HTTPClient::_methods[METHOD_MAX] = {
	"GET",
	"HEAD",
	"POST",
	"PUT",
	"DELETE",
	"OPTIONS",
	"TRACE",
	"CONNECT",
	"PATCH",
};
static_assert(sizeof(HTTPClient::Method) == sizeof(int), "methods travel as integers");

HTTPClient *(*HTTPClient::_create)() = HTTPClientTCP::_create_func;

HTTPClient *HTTPClient::create() {
	if (_create) {
		return _create();
	}
	return nullptr;
}

void HTTPClient::set_http_proxy(const String &p_host, int p_port) {
	WARN_PRINT("HTTP proxy feature is not available");
}

void HTTPClient::set_https_proxy(const String &p_host, int p_port) {
	WARN_PRINT("HTTPS proxy feature is not available");
}

Error HTTPClient::_request_raw(Method p_method, const String &p_url, const Vector<String> &p_headers, const Vector<uint8_t> &p_body) {
	int size = p_body.size();
	return request(p_method, p_url, p_headers, size > 0 ? p_body.ptr() : nullptr, size);
}

Error HTTPClient::_request_text(Method p_method, const String &p_url, const Vector<String> &p_headers, const String &p_body) {
	CharString body_utf8 = p_body.utf8();
	int size = body_utf8.length();
	return request(p_method, p_url, p_headers, size > 0 ? reinterpret_cast<const uint8_t *>(body_utf8.get_data()) : nullptr, size);
}

String HTTPClient::query_string_from_dict(const Dictionary &p_dict) {
	String query = "";
	Array keys = p_dict.keys();
	for (int i = 0; i < keys.size(); ++i) {
		String encoded_key = String(keys[i]).uri_encode();
		Variant value = p_dict[keys[i]];
		switch (value.get_type()) {
			case Variant::ARRAY: {
				Array values = value;
				for (int j = 0; j < values.size(); ++j) {
					query += "&" + encoded_key + "=" + String(values[j]).uri_encode();
				}
				break;
			}
			case Variant::NIL: {
				query += "&" + encoded_key;
				break;
			}
			default: {
				query += "&" + encoded_key + "=" + String(value).uri_encode();
			}
		}
	}
	return query.substr(1);
}

Dictionary HTTPClient::_get_response_headers_as_dictionary() {
	List<String> rh;
	get_response_headers(&rh);
	Dictionary ret;
	for (const List<String>::Element *E = rh.front(); E; E = E->next()) {
		const String &s = E->get();
		int sp = s.find(":");
		if (sp == -1) {
			continue;
		}
		String key = s.substr(0, sp).strip_edges();
		String value = s.substr(sp + 1, s.length()).strip_edges();
		ret[key] = value;
	}
	return ret;
}

Vector<String> HTTPClient::_get_response_headers() {
	List<String> rh;
	get_response_headers(&rh);
	Vector<String> ret;
	for (const List<String>::Element *E = rh.front(); E; E = E->next()) {
		ret.push_back(E->get());
	}
	return ret;
}

void HTTPClient::_bind_methods() {
	ClassDB::bind_method(D_METHOD("connect_to_host", "host", "port", "use_ssl", "verify_host"), &HTTPClient::connect_to_host, DEFVAL(-1), DEFVAL(false), DEFVAL(true));
	ClassDB::bind_method(D_METHOD("set_connection", "connection"), &HTTPClient::set_connection);
	ClassDB::bind_method(D_METHOD("get_connection"), &HTTPClient::get_connection);
	ClassDB::bind_method(D_METHOD("request_raw", "method", "url", "headers", "body"), &HTTPClient::_request_raw);
	ClassDB::bind_method(D_METHOD("request", "method", "url", "headers", "body"), &HTTPClient::_request_text, DEFVAL(String()));
	ClassDB::bind_method(D_METHOD("close"), &HTTPClient::close);

	ClassDB::bind_method(D_METHOD("has_response"), &HTTPClient::has_response);
	ClassDB::bind_method(D_METHOD("is_response_chunked"), &HTTPClient::is_response_chunked);
	ClassDB::bind_method(D_METHOD("get_response_code"), &HTTPClient::get_response_code);
	ClassDB::bind_method(D_METHOD("get_response_headers"), &HTTPClient::_get_response_headers);
	ClassDB::bind_method(D_METHOD("get_response_headers_as_dictionary"), &HTTPClient::_get_response_headers_as_dictionary);
	ClassDB::bind_method(D_METHOD("get_response_body_length"), &HTTPClient::get_response_body_length);
	ClassDB::bind_method(D_METHOD("read_response_body_chunk"), &HTTPClient::read_response_body_chunk);
	ClassDB::bind_method(D_METHOD("set_read_chunk_size", "bytes"), &HTTPClient::set_read_chunk_size);
	ClassDB::bind_method(D_METHOD("get_read_chunk_size"), &HTTPClient::get_read_chunk_size);

	ClassDB::bind_method(D_METHOD("set_blocking_mode", "enabled"), &HTTPClient::set_blocking_mode);
	ClassDB::bind_method(D_METHOD("is_blocking_mode_enabled"), &HTTPClient::is_blocking_mode_enabled);

	ClassDB::bind_method(D_METHOD("get_status"), &HTTPClient::get_status);
	ClassDB::bind_method(D_METHOD("poll"), &HTTPClient::poll);

	ClassDB::bind_method(D_METHOD("set_http_proxy", "host", "port"), &HTTPClient::set_http_proxy);
	ClassDB::bind_method(D_METHOD("set_https_proxy", "host", "port"), &HTTPClient::set_https_proxy);

	ClassDB::bind_method(D_METHOD("query_string_from_dict", "fields"), &HTTPClient::query_string_from_dict);

	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "blocking_mode_enabled"), "set_blocking_mode", "is_blocking_mode_enabled");
	ClassDB::add_property(cls, PropertyInfo(Variant::OBJECT, "connection", PROPERTY_HINT_RESOURCE_TYPE, "StreamPeer", PROPERTY_USAGE_NONE), "set_connection", "get_connection");
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "read_chunk_size", PROPERTY_HINT_RANGE, "256,16777216"), "set_read_chunk_size", "get_read_chunk_size");

	struct Constant {
		const char *name;
		int value;
	};
	static const Constant methods[] = {
		{ "METHOD_GET", METHOD_GET }, { "METHOD_HEAD", METHOD_HEAD }, { "METHOD_POST", METHOD_POST },
		{ "METHOD_PUT", METHOD_PUT }, { "METHOD_DELETE", METHOD_DELETE }, { "METHOD_OPTIONS", METHOD_OPTIONS },
		{ "METHOD_TRACE", METHOD_TRACE }, { "METHOD_CONNECT", METHOD_CONNECT }, { "METHOD_PATCH", METHOD_PATCH },
		{ "METHOD_MAX", METHOD_MAX }
	};
	static_assert(sizeof(methods) / sizeof(methods[0]) == METHOD_MAX + 1, "every method is a constant");
	static const Constant statuses[] = {
		{ "STATUS_DISCONNECTED", STATUS_DISCONNECTED }, { "STATUS_RESOLVING", STATUS_RESOLVING },
		{ "STATUS_CANT_RESOLVE", STATUS_CANT_RESOLVE }, { "STATUS_CONNECTING", STATUS_CONNECTING },
		{ "STATUS_CANT_CONNECT", STATUS_CANT_CONNECT }, { "STATUS_CONNECTED", STATUS_CONNECTED },
		{ "STATUS_REQUESTING", STATUS_REQUESTING }, { "STATUS_BODY", STATUS_BODY },
		{ "STATUS_CONNECTION_ERROR", STATUS_CONNECTION_ERROR }, { "STATUS_SSL_HANDSHAKE_ERROR", STATUS_SSL_HANDSHAKE_ERROR }
	};
	static_assert(sizeof(statuses) / sizeof(statuses[0]) == STATUS_SSL_HANDSHAKE_ERROR + 1, "every status is a constant");
	static const Constant responses[] = {
		{ "RESPONSE_CONTINUE", RESPONSE_CONTINUE },
		{ "RESPONSE_SWITCHING_PROTOCOLS", RESPONSE_SWITCHING_PROTOCOLS },
		{ "RESPONSE_PROCESSING", RESPONSE_PROCESSING },
		{ "RESPONSE_OK", RESPONSE_OK },
		{ "RESPONSE_CREATED", RESPONSE_CREATED },
		{ "RESPONSE_ACCEPTED", RESPONSE_ACCEPTED },
		{ "RESPONSE_NON_AUTHORITATIVE_INFORMATION", RESPONSE_NON_AUTHORITATIVE_INFORMATION },
		{ "RESPONSE_NO_CONTENT", RESPONSE_NO_CONTENT },
		{ "RESPONSE_RESET_CONTENT", RESPONSE_RESET_CONTENT },
		{ "RESPONSE_PARTIAL_CONTENT", RESPONSE_PARTIAL_CONTENT },
		{ "RESPONSE_MULTI_STATUS", RESPONSE_MULTI_STATUS },
		{ "RESPONSE_ALREADY_REPORTED", RESPONSE_ALREADY_REPORTED },
		{ "RESPONSE_IM_USED", RESPONSE_IM_USED },
		{ "RESPONSE_MULTIPLE_CHOICES", RESPONSE_MULTIPLE_CHOICES },
		{ "RESPONSE_MOVED_PERMANENTLY", RESPONSE_MOVED_PERMANENTLY },
		{ "RESPONSE_FOUND", RESPONSE_FOUND },
		{ "RESPONSE_SEE_OTHER", RESPONSE_SEE_OTHER },
		{ "RESPONSE_NOT_MODIFIED", RESPONSE_NOT_MODIFIED },
		{ "RESPONSE_USE_PROXY", RESPONSE_USE_PROXY },
		{ "RESPONSE_SWITCH_PROXY", RESPONSE_SWITCH_PROXY },
		{ "RESPONSE_TEMPORARY_REDIRECT", RESPONSE_TEMPORARY_REDIRECT },
		{ "RESPONSE_PERMANENT_REDIRECT", RESPONSE_PERMANENT_REDIRECT },
		{ "RESPONSE_BAD_REQUEST", RESPONSE_BAD_REQUEST },
		{ "RESPONSE_UNAUTHORIZED", RESPONSE_UNAUTHORIZED },
		{ "RESPONSE_PAYMENT_REQUIRED", RESPONSE_PAYMENT_REQUIRED },
		{ "RESPONSE_FORBIDDEN", RESPONSE_FORBIDDEN },
		{ "RESPONSE_NOT_FOUND", RESPONSE_NOT_FOUND },
		{ "RESPONSE_METHOD_NOT_ALLOWED", RESPONSE_METHOD_NOT_ALLOWED },
		{ "RESPONSE_NOT_ACCEPTABLE", RESPONSE_NOT_ACCEPTABLE },
		{ "RESPONSE_PROXY_AUTHENTICATION_REQUIRED", RESPONSE_PROXY_AUTHENTICATION_REQUIRED },
		{ "RESPONSE_REQUEST_TIMEOUT", RESPONSE_REQUEST_TIMEOUT },
		{ "RESPONSE_CONFLICT", RESPONSE_CONFLICT },
		{ "RESPONSE_GONE", RESPONSE_GONE },
		{ "RESPONSE_LENGTH_REQUIRED", RESPONSE_LENGTH_REQUIRED },
		{ "RESPONSE_PRECONDITION_FAILED", RESPONSE_PRECONDITION_FAILED },
		{ "RESPONSE_REQUEST_ENTITY_TOO_LARGE", RESPONSE_REQUEST_ENTITY_TOO_LARGE },
		{ "RESPONSE_REQUEST_URI_TOO_LONG", RESPONSE_REQUEST_URI_TOO_LONG },
		{ "RESPONSE_UNSUPPORTED_MEDIA_TYPE", RESPONSE_UNSUPPORTED_MEDIA_TYPE },
		{ "RESPONSE_REQUESTED_RANGE_NOT_SATISFIABLE", RESPONSE_REQUESTED_RANGE_NOT_SATISFIABLE },
		{ "RESPONSE_EXPECTATION_FAILED", RESPONSE_EXPECTATION_FAILED },
		{ "RESPONSE_IM_A_TEAPOT", RESPONSE_IM_A_TEAPOT },
		{ "RESPONSE_MISDIRECTED_REQUEST", RESPONSE_MISDIRECTED_REQUEST },
		{ "RESPONSE_UNPROCESSABLE_ENTITY", RESPONSE_UNPROCESSABLE_ENTITY },
		{ "RESPONSE_LOCKED", RESPONSE_LOCKED },
		{ "RESPONSE_FAILED_DEPENDENCY", RESPONSE_FAILED_DEPENDENCY },
		{ "RESPONSE_UPGRADE_REQUIRED", RESPONSE_UPGRADE_REQUIRED },
		{ "RESPONSE_PRECONDITION_REQUIRED", RESPONSE_PRECONDITION_REQUIRED },
		{ "RESPONSE_TOO_MANY_REQUESTS", RESPONSE_TOO_MANY_REQUESTS },
		{ "RESPONSE_REQUEST_HEADER_FIELDS_TOO_LARGE", RESPONSE_REQUEST_HEADER_FIELDS_TOO_LARGE },
		{ "RESPONSE_UNAVAILABLE_FOR_LEGAL_REASONS", RESPONSE_UNAVAILABLE_FOR_LEGAL_REASONS },
		{ "RESPONSE_INTERNAL_SERVER_ERROR", RESPONSE_INTERNAL_SERVER_ERROR },
		{ "RESPONSE_NOT_IMPLEMENTED", RESPONSE_NOT_IMPLEMENTED },
		{ "RESPONSE_BAD_GATEWAY", RESPONSE_BAD_GATEWAY },
		{ "RESPONSE_SERVICE_UNAVAILABLE", RESPONSE_SERVICE_UNAVAILABLE },
		{ "RESPONSE_GATEWAY_TIMEOUT", RESPONSE_GATEWAY_TIMEOUT },
		{ "RESPONSE_HTTP_VERSION_NOT_SUPPORTED", RESPONSE_HTTP_VERSION_NOT_SUPPORTED },
		{ "RESPONSE_VARIANT_ALSO_NEGOTIATES", RESPONSE_VARIANT_ALSO_NEGOTIATES },
		{ "RESPONSE_INSUFFICIENT_STORAGE", RESPONSE_INSUFFICIENT_STORAGE },
		{ "RESPONSE_LOOP_DETECTED", RESPONSE_LOOP_DETECTED },
		{ "RESPONSE_NOT_EXTENDED", RESPONSE_NOT_EXTENDED },
		{ "RESPONSE_NETWORK_AUTH_REQUIRED", RESPONSE_NETWORK_AUTH_REQUIRED },
	};
	static_assert(sizeof(responses) / sizeof(responses[0]) == 61, "61 response codes");

	for (const Constant &c : methods) {
		ClassDB::bind_integer_constant(cls, "Method", c.name, c.value);
	}
	for (const Constant &c : statuses) {
		ClassDB::bind_integer_constant(cls, "Status", c.name, c.value);
	}
	for (const Constant &c : responses) {
		ClassDB::bind_integer_constant(cls, "ResponseCode", c.name, c.value);
	}
}
