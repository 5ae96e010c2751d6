#include "core/io/http_client.h"

#include "core/variant/dictionary.h"
#include "drivers/unix/net_socket_posix.h"
#include "test_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A client without a connection: it serves the header lines a test gives it and records the
// request it is handed, answering with a chosen error.
class ScriptedClient : public HTTPClient {
	QZCLASS(ScriptedClient, HTTPClient);

public:
	std::vector<String> lines;
	Error request_result = OK;
	int requests = 0;
	Method last_method = METHOD_MAX;
	String last_url;
	Vector<String> last_headers;
	bool body_was_null = false;
	std::vector<uint8_t> last_body;
	int last_body_size = -1;

	Error request(Method p_method, const String &p_url, const Vector<String> &p_headers, const uint8_t *p_body, int p_body_size) override {
		requests++;
		last_method = p_method;
		last_url = p_url;
		last_headers = p_headers;
		body_was_null = p_body == nullptr;
		last_body.assign(p_body, p_body + (p_body ? p_body_size : 0));
		last_body_size = p_body_size;
		return request_result;
	}
	Error get_response_headers(List<String> *r_response) override {
		if (lines.empty()) {
			return ERR_INVALID_PARAMETER;
		}
		for (const String &line : lines) {
			r_response->push_back(line);
		}
		lines.clear();
		return OK;
	}

	Error connect_to_host(const String &, int, bool, bool) override { return OK; }
	void set_connection(const Ref<StreamPeer> &) override {}
	Ref<StreamPeer> get_connection() const override { return Ref<StreamPeer>(); }
	void close() override {}
	Status get_status() const override { return STATUS_DISCONNECTED; }
	bool has_response() const override { return !lines.empty(); }
	bool is_response_chunked() const override { return false; }
	int get_response_code() const override { return 0; }
	int64_t get_response_body_length() const override { return 0; }
	PackedByteArray read_response_body_chunk() override { return PackedByteArray(); }
	void set_blocking_mode(bool) override {}
	bool is_blocking_mode_enabled() const override { return false; }
	void set_read_chunk_size(int) override {}
	int get_read_chunk_size() const override { return 0; }
	Error poll() override { return OK; }
};

std::vector<std::string> texts(const PackedStringArray &p_array) {
	std::vector<std::string> out;
	for (int i = 0; i < p_array.size(); i++) {
		out.push_back(p_array[i].utf8().get_data());
	}
	return out;
}

TEST(HTTPResponseHeaders, HelloLinesAndDictionary) {
	Ref<ScriptedClient> client;
	client.instantiate();
	client->lines = { "Content-Type: text/html", "Content-Length: 5" };
	EXPECT_EQ(texts(PackedStringArray(client->call("get_response_headers"))), (std::vector<std::string>{ "Content-Type: text/html", "Content-Length: 5" }));

	client->lines = { "Content-Type: text/html" };
	Dictionary d = client->call("get_response_headers_as_dictionary");
	EXPECT_EQ(d.size(), 1);
	EXPECT_EQ(String(d["Content-Type"]), "text/html");
}

TEST(HTTPResponseHeaders, DictionaryRules) {
	Ref<ScriptedClient> client;
	client.instantiate();
	client->lines = {
		"HTTP/1.1 200 OK",
		"X-Time: 12:30",
		"Set-Cookie: a=1",
		"  Spaced \t:\t value with space  ",
		"content-type: lower",
		"Content-Type: upper",
		"Set-Cookie: b=2",
		"Empty:",
	};
	Dictionary d = client->call("get_response_headers_as_dictionary");
	Array keys = d.keys();
	const char *expected_keys[] = { "X-Time", "Set-Cookie", "Spaced", "content-type", "Content-Type", "Empty" };
	ASSERT_EQ(keys.size(), 6);
	for (int i = 0; i < 6; i++) {
		EXPECT_EQ(String(keys[i]), expected_keys[i]);
	}
	EXPECT_EQ(String(d["X-Time"]), "12:30");
	EXPECT_EQ(String(d["Set-Cookie"]), "b=2");
	EXPECT_EQ(String(d["Spaced"]), "value with space");
	EXPECT_EQ(String(d["content-type"]), "lower");
	EXPECT_EQ(String(d["Empty"]), "");
}

TEST(HTTPResponseHeaders, WithoutAResponseBothAreEmpty) {
	Ref<ScriptedClient> client;
	client.instantiate();
	EXPECT_EQ(PackedStringArray(client->call("get_response_headers")).size(), 0);
	EXPECT_EQ(Dictionary(client->call("get_response_headers_as_dictionary")).size(), 0);
}

// The text body reaches the raw request as its UTF-8 bytes; no text means no body at all.
TEST(HTTPTextRequest, BodyBecomesUTF8Bytes) {
	Ref<ScriptedClient> client;
	client.instantiate();
	Vector<String> headers;
	headers.push_back("Accept: */*");

	EXPECT_EQ(int(client->call("request", int(HTTPClient::METHOD_GET), "/a", headers)), OK);
	EXPECT_TRUE(client->body_was_null);
	EXPECT_EQ(client->last_body_size, 0);
	EXPECT_EQ(client->last_method, HTTPClient::METHOD_GET);
	EXPECT_EQ(client->last_url, "/a");
	ASSERT_EQ(client->last_headers.size(), 1);
	EXPECT_EQ(client->last_headers[0], "Accept: */*");

	EXPECT_EQ(int(client->call("request", int(HTTPClient::METHOD_POST), "/b", headers, "")), OK);
	EXPECT_TRUE(client->body_was_null);
	EXPECT_EQ(client->last_body_size, 0);

	EXPECT_EQ(int(client->call("request", int(HTTPClient::METHOD_POST), "/c", headers, String::from_utf8("caf\xC3\xA9!"))), OK);
	EXPECT_FALSE(client->body_was_null);
	EXPECT_EQ(client->last_body_size, 6);
	EXPECT_EQ(client->last_body, (std::vector<uint8_t>{ 'c', 'a', 'f', 0xC3, 0xA9, '!' }));

	EXPECT_EQ(int(client->call("request", int(HTTPClient::METHOD_PUT), "/d", headers, "abc")), OK);
	EXPECT_EQ(client->last_body_size, 3);
	EXPECT_EQ(client->requests, 4);
}

TEST(HTTPTextRequest, TheRequestsErrorIsTheResult) {
	Ref<ScriptedClient> client;
	client.instantiate();
	client->request_result = ERR_INVALID_PARAMETER;
	EXPECT_EQ(int(client->call("request", int(HTTPClient::METHOD_GET), "/", Vector<String>(), "x")), ERR_INVALID_PARAMETER);
	client->request_result = ERR_UNCONFIGURED;
	PackedByteArray raw;
	raw.push_back(1);
	EXPECT_EQ(int(client->call("request_raw", int(HTTPClient::METHOD_POST), "/", Vector<String>(), raw)), ERR_UNCONFIGURED);
	EXPECT_EQ(client->last_body, (std::vector<uint8_t>{ 1 }));
}

TEST(HTTPTextRequest, UnknownMethodsReachTheRequestsCheck) {
	NetSocketPosix::make_default();
	Ref<HTTPClient> tcp(HTTPClient::create());
	ReportCapture capture;
	for (int method : { int(HTTPClient::METHOD_MAX), 99, -1 }) {
		EXPECT_EQ(int(tcp->call("request", method, "/", Vector<String>(), "x")), ERR_INVALID_PARAMETER);
		EXPECT_EQ(capture.last_error(), "Index p_method = " + std::to_string(method) + " is out of bounds (METHOD_MAX = 9).");
	}
}

TEST(HTTPQueryString, Rules) {
	Ref<ScriptedClient> client;
	client.instantiate();
	struct Case {
		std::vector<std::pair<Variant, Variant>> fields;
		const char *expected;
	};
	Array one_two;
	one_two.push_back(1);
	one_two.push_back(2);
	const Case cases[] = {
		{ {}, "" },
		{ { { "a", 1 }, { "b", "x y" } }, "a=1&b=x%20y" },
		{ { { "k", one_two }, { "z", Variant() } }, "k=1&k=2&z" },
		{ { { "k", Array() } }, "" },
		{ { { "k", Array() }, { "m", 5 } }, "m=5" },
		{ { { String::from_utf8("\xC3\xA9"), String::from_utf8("\xC3\xBC") } }, "%C3%A9=%C3%BC" },
		{ { { 3, true }, { "-._~", "a&b=c" } }, "3=true&-._~=a%26b%3Dc" },
	};
	for (const Case &c : cases) {
		Dictionary d;
		for (const auto &field : c.fields) {
			d[field.first] = field.second;
		}
		EXPECT_EQ(String(client->call("query_string_from_dict", d)), c.expected) << c.expected;
	}
}

TEST(HTTPProxyDefaults, ClientsWithoutProxiesWarn) {
	Ref<ScriptedClient> client;
	client.instantiate();
	ReportCapture capture;
	client->call("set_http_proxy", "proxy", 8080);
	client->call("set_https_proxy", "proxy", 8443);
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].error, "HTTP proxy feature is not available");
	EXPECT_EQ(capture.reports[1].error, "HTTPS proxy feature is not available");
	for (const CapturedReport &r : capture.reports) {
		EXPECT_EQ(r.type, ERR_REPORT_WARNING);
		EXPECT_EQ(r.message, "");
	}
}

} // namespace
