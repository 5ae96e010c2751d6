#include "core/io/stream_peer.h"

#include "core/io/marshalls.h"
#include "core/object/script_language.h"

#include <cstring>

Error StreamPeer::_put_data(const Vector<uint8_t> &p_data) {
	int len = p_data.size();
	if (len == 0) {
		return OK;
	}
	return put_data(p_data.ptr(), len);
}

Array StreamPeer::_put_partial_data(const Vector<uint8_t> &p_data) {
	Array ret;
	int len = p_data.size();
	if (len == 0) {
		ret.push_back(OK);
		ret.push_back(0);
		return ret;
	}
	int sent = 0;
	Error err = put_partial_data(p_data.ptr(), len, sent);
	if (err != OK) {
		sent = 0;
	}
	ret.push_back(err);
	ret.push_back(sent);
	return ret;
}

Array StreamPeer::_get_data(int p_bytes) {
	Array ret;
	Vector<uint8_t> data;
	data.resize(p_bytes);
	if (data.size() != p_bytes) {
		ret.push_back(ERR_OUT_OF_MEMORY);
		ret.push_back(Vector<uint8_t>());
		return ret;
	}
	Error err = get_data(data.ptrw(), p_bytes);
	ret.push_back(err);
	ret.push_back(data);
	return ret;
}

Array StreamPeer::_get_partial_data(int p_bytes) {
	Array ret;
	Vector<uint8_t> data;
	data.resize(p_bytes);
	if (data.size() != p_bytes) {
		ret.push_back(ERR_OUT_OF_MEMORY);
		ret.push_back(Vector<uint8_t>());
		return ret;
	}
	int received = 0;
	Error err = get_partial_data(data.ptrw(), p_bytes, received);
	if (err != OK) {
		data.resize(0);
	} else if (received != data.size()) {
		data.resize(received);
	}
	ret.push_back(err);
	ret.push_back(data);
	return ret;
}

void StreamPeer::set_big_endian(bool p_big_endian) {
	big_endian = p_big_endian;
}

bool StreamPeer::is_big_endian_enabled() const {
	return big_endian;
}

void StreamPeer::_put_unsigned(uint64_t p_value, int p_bytes) {
	uint8_t buf[8];
	for (int i = 0; i < p_bytes; i++) {
		int shift = big_endian ? (p_bytes - 1 - i) * 8 : i * 8;
		buf[i] = uint8_t((p_value >> shift) & 0xFF);
	}
	put_data(buf, p_bytes);
}

// A failed read gives 0, never the part of the value that did arrive.
uint64_t StreamPeer::_get_unsigned(int p_bytes) {
	uint8_t buf[8] = {};
	if (get_data(buf, p_bytes) != OK) {
		return 0;
	}
	uint64_t value = 0;
	for (int i = 0; i < p_bytes; i++) {
		int shift = big_endian ? (p_bytes - 1 - i) * 8 : i * 8;
		value |= uint64_t(buf[i]) << shift;
	}
	return value;
}

void StreamPeer::put_u8(uint8_t p_val) {
	put_data(&p_val, 1);
}

void StreamPeer::put_8(int8_t p_val) {
	put_u8(uint8_t(p_val));
}

void StreamPeer::put_u16(uint16_t p_val) {
	_put_unsigned(p_val, 2);
}

void StreamPeer::put_16(int16_t p_val) {
	_put_unsigned(uint16_t(p_val), 2);
}

void StreamPeer::put_u32(uint32_t p_val) {
	_put_unsigned(p_val, 4);
}

void StreamPeer::put_32(int32_t p_val) {
	_put_unsigned(uint32_t(p_val), 4);
}

void StreamPeer::put_u64(uint64_t p_val) {
	_put_unsigned(p_val, 8);
}

void StreamPeer::put_64(int64_t p_val) {
	_put_unsigned(uint64_t(p_val), 8);
}

void StreamPeer::put_float(float p_val) {
	uint32_t bits;
	memcpy(&bits, &p_val, 4);
	_put_unsigned(bits, 4);
}

void StreamPeer::put_double(double p_val) {
	uint64_t bits;
	memcpy(&bits, &p_val, 8);
	_put_unsigned(bits, 8);
}

void StreamPeer::put_string(const String &p_string) {
	CharString cs = p_string.ascii();
	put_u32(uint32_t(cs.length()));
	if (cs.length()) {
		put_data(reinterpret_cast<const uint8_t *>(cs.get_data()), cs.length());
	}
}

void StreamPeer::put_utf8_string(const String &p_string) {
	CharString cs = p_string.utf8();
	put_u32(uint32_t(cs.length()));
	if (cs.length()) {
		put_data(reinterpret_cast<const uint8_t *>(cs.get_data()), cs.length());
	}
}

void StreamPeer::put_var(const Variant &p_variant, bool p_full_objects) {
	int len = 0;
	Vector<uint8_t> buf;
	encode_variant(p_variant, nullptr, len, p_full_objects);
	buf.resize(len);
	put_32(len);
	encode_variant(p_variant, buf.ptrw(), len, p_full_objects);
	put_data(buf.ptr(), buf.size());
}

uint8_t StreamPeer::get_u8() {
	return uint8_t(_get_unsigned(1));
}

int8_t StreamPeer::get_8() {
	return int8_t(_get_unsigned(1));
}

uint16_t StreamPeer::get_u16() {
	return uint16_t(_get_unsigned(2));
}

int16_t StreamPeer::get_16() {
	return int16_t(_get_unsigned(2));
}

uint32_t StreamPeer::get_u32() {
	return uint32_t(_get_unsigned(4));
}

int32_t StreamPeer::get_32() {
	return int32_t(_get_unsigned(4));
}

uint64_t StreamPeer::get_u64() {
	return _get_unsigned(8);
}

int64_t StreamPeer::get_64() {
	return int64_t(_get_unsigned(8));
}

float StreamPeer::get_float() {
	uint32_t bits = uint32_t(_get_unsigned(4));
	float f;
	memcpy(&f, &bits, 4);
	return f;
}

double StreamPeer::get_double() {
	uint64_t bits = _get_unsigned(8);
	double d;
	memcpy(&d, &bits, 8);
	return d;
}

Error StreamPeer::_read_announced(int p_len, Vector<uint8_t> &r_data) {
	static const int STEP = 65536;
	if (p_len < 0) {
		return ERR_INVALID_PARAMETER;
	}
	Error err = r_data.resize(0);
	int have = 0;
	while (err == OK && have < p_len) {
		int step = MIN(STEP, p_len - have);
		err = r_data.resize(have + step);
		if (err == OK) {
			err = get_data(r_data.ptrw() + have, step);
			have += step;
		}
	}
	return err;
}

String StreamPeer::get_string(int p_bytes) {
	if (p_bytes < 0) {
		p_bytes = int(get_u32());
	}
	ERR_FAIL_COND_V(p_bytes < 0, String());

	Vector<uint8_t> buf;
	Error err = _read_announced(p_bytes, buf);
	ERR_FAIL_COND_V(err != OK, String());
	err = buf.resize(p_bytes + 1);
	ERR_FAIL_COND_V(err != OK, String());
	buf.ptrw()[p_bytes] = 0;
	return String(reinterpret_cast<const char *>(buf.ptr()));
}

String StreamPeer::get_utf8_string(int p_bytes) {
	if (p_bytes < 0) {
		p_bytes = int(get_u32());
	}
	ERR_FAIL_COND_V(p_bytes < 0, String());

	Vector<uint8_t> buf;
	Error err = _read_announced(p_bytes, buf);
	ERR_FAIL_COND_V(err != OK, String());

	String ret;
	ret.parse_utf8(reinterpret_cast<const char *>(buf.ptr()), buf.size());
	return ret;
}

Variant StreamPeer::get_var(bool p_allow_objects) {
	int len = get_32();
	Vector<uint8_t> var;
	Error err = _read_announced(len, var);
	ERR_FAIL_COND_V(err != OK, Variant());

	Variant ret;
	err = decode_variant(ret, var.ptr(), len, nullptr, p_allow_objects);
	ERR_FAIL_COND_V_MSG(err != OK, Variant(), "Error when trying to decode Variant.");
	return ret;
}

void StreamPeer::_bind_methods() {
	ClassDB::bind_method(D_METHOD("put_data", "data"), &StreamPeer::_put_data);
	ClassDB::bind_method(D_METHOD("put_partial_data", "data"), &StreamPeer::_put_partial_data);

	ClassDB::bind_method(D_METHOD("get_data", "bytes"), &StreamPeer::_get_data);
	ClassDB::bind_method(D_METHOD("get_partial_data", "bytes"), &StreamPeer::_get_partial_data);

	ClassDB::bind_method(D_METHOD("get_available_bytes"), &StreamPeer::get_available_bytes);

	ClassDB::bind_method(D_METHOD("set_big_endian", "enable"), &StreamPeer::set_big_endian);
	ClassDB::bind_method(D_METHOD("is_big_endian_enabled"), &StreamPeer::is_big_endian_enabled);

	ClassDB::bind_method(D_METHOD("put_8", "value"), &StreamPeer::put_8);
	ClassDB::bind_method(D_METHOD("put_u8", "value"), &StreamPeer::put_u8);
	ClassDB::bind_method(D_METHOD("put_16", "value"), &StreamPeer::put_16);
	ClassDB::bind_method(D_METHOD("put_u16", "value"), &StreamPeer::put_u16);
	ClassDB::bind_method(D_METHOD("put_32", "value"), &StreamPeer::put_32);
	ClassDB::bind_method(D_METHOD("put_u32", "value"), &StreamPeer::put_u32);
	ClassDB::bind_method(D_METHOD("put_64", "value"), &StreamPeer::put_64);
	ClassDB::bind_method(D_METHOD("put_u64", "value"), &StreamPeer::put_u64);
	ClassDB::bind_method(D_METHOD("put_float", "value"), &StreamPeer::put_float);
	ClassDB::bind_method(D_METHOD("put_double", "value"), &StreamPeer::put_double);
	ClassDB::bind_method(D_METHOD("put_string", "value"), &StreamPeer::put_string);
	ClassDB::bind_method(D_METHOD("put_utf8_string", "value"), &StreamPeer::put_utf8_string);
	ClassDB::bind_method(D_METHOD("put_var", "value", "full_objects"), &StreamPeer::put_var, DEFVAL(false));

	ClassDB::bind_method(D_METHOD("get_8"), &StreamPeer::get_8);
	ClassDB::bind_method(D_METHOD("get_u8"), &StreamPeer::get_u8);
	ClassDB::bind_method(D_METHOD("get_16"), &StreamPeer::get_16);
	ClassDB::bind_method(D_METHOD("get_u16"), &StreamPeer::get_u16);
	ClassDB::bind_method(D_METHOD("get_32"), &StreamPeer::get_32);
	ClassDB::bind_method(D_METHOD("get_u32"), &StreamPeer::get_u32);
	ClassDB::bind_method(D_METHOD("get_64"), &StreamPeer::get_64);
	ClassDB::bind_method(D_METHOD("get_u64"), &StreamPeer::get_u64);
	ClassDB::bind_method(D_METHOD("get_float"), &StreamPeer::get_float);
	ClassDB::bind_method(D_METHOD("get_double"), &StreamPeer::get_double);
	ClassDB::bind_method(D_METHOD("get_string", "bytes"), &StreamPeer::get_string, DEFVAL(-1));
	ClassDB::bind_method(D_METHOD("get_utf8_string", "bytes"), &StreamPeer::get_utf8_string, DEFVAL(-1));
	ClassDB::bind_method(D_METHOD("get_var", "allow_objects"), &StreamPeer::get_var, DEFVAL(false));

	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::BOOL, "big_endian"), "set_big_endian", "is_big_endian_enabled");
}

////////////////////////////////

static PropertyInfo _pointer_arg(const char *p_name, const char *p_type) {
	return PropertyInfo(Variant::INT, p_name, PROPERTY_HINT_INT_IS_POINTER, p_type);
}

Error StreamPeerExtension::put_data(const uint8_t *p_data, int p_bytes) {
	int sent = 0;
	int ret = FAILED;
	if (!_qzvirtual__put_data_call(p_data, p_bytes, &sent, ret)) {
		WARN_PRINT_ONCE("StreamPeerExtension::_put_data is unimplemented!");
	}
	return Error(ret);
}

Error StreamPeerExtension::put_partial_data(const uint8_t *p_data, int p_bytes, int &r_sent) {
	int ret = FAILED;
	if (!_qzvirtual__put_partial_data_call(p_data, p_bytes, &r_sent, ret)) {
		WARN_PRINT_ONCE("StreamPeerExtension::_put_partial_data is unimplemented!");
	}
	return Error(ret);
}

Error StreamPeerExtension::get_data(uint8_t *p_buffer, int p_bytes) {
	int received = 0;
	int ret = FAILED;
	if (!_qzvirtual__get_data_call(p_buffer, p_bytes, &received, ret)) {
		WARN_PRINT_ONCE("StreamPeerExtension::_get_data is unimplemented!");
	}
	return Error(ret);
}

Error StreamPeerExtension::get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received) {
	int ret = FAILED;
	if (!_qzvirtual__get_partial_data_call(p_buffer, p_bytes, &r_received, ret)) {
		WARN_PRINT_ONCE("StreamPeerExtension::_get_partial_data is unimplemented!");
	}
	return Error(ret);
}

int StreamPeerExtension::get_available_bytes() const {
	int ret = -1;
	if (!_qzvirtual__get_available_bytes_call(ret)) {
		WARN_PRINT_ONCE("StreamPeerExtension::_get_available_bytes is unimplemented!");
	}
	return ret;
}

void StreamPeerExtension::_bind_methods() {
	const StringName cls = get_class_static();
	MethodInfo get_data_info("_get_data", _pointer_arg("r_buffer", "uint8_t"), PropertyInfo(Variant::INT, "r_bytes"), _pointer_arg("r_received", "int32_t"));
	MethodInfo get_partial_info("_get_partial_data", _pointer_arg("r_buffer", "uint8_t"), PropertyInfo(Variant::INT, "r_bytes"), _pointer_arg("r_received", "int32_t"));
	MethodInfo put_data_info("_put_data", _pointer_arg("p_data", "const uint8_t"), PropertyInfo(Variant::INT, "p_bytes"), _pointer_arg("r_sent", "int32_t"));
	MethodInfo put_partial_info("_put_partial_data", _pointer_arg("p_data", "const uint8_t"), PropertyInfo(Variant::INT, "p_bytes"), _pointer_arg("r_sent", "int32_t"));
	MethodInfo available_info("_get_available_bytes");
	available_info.flags |= METHOD_FLAG_CONST;
	for (MethodInfo *info : { &get_data_info, &get_partial_info, &put_data_info, &put_partial_info, &available_info }) {
		info->return_val = PropertyInfo(Variant::INT, "");
	}
	ClassDB::add_virtual_method(cls, get_data_info, true, { "r_buffer", "r_bytes", "r_received" });
	ClassDB::add_virtual_method(cls, get_partial_info, true, { "r_buffer", "r_bytes", "r_received" });
	ClassDB::add_virtual_method(cls, put_data_info, true, { "p_data", "p_bytes", "r_sent" });
	ClassDB::add_virtual_method(cls, put_partial_info, true, { "p_data", "p_bytes", "r_sent" });
	ClassDB::add_virtual_method(cls, available_info, true);
}

////////////////////////////////

void StreamPeerBuffer::_bind_methods() {
	ClassDB::bind_method(D_METHOD("seek", "position"), &StreamPeerBuffer::seek);
	ClassDB::bind_method(D_METHOD("get_size"), &StreamPeerBuffer::get_size);
	ClassDB::bind_method(D_METHOD("get_position"), &StreamPeerBuffer::get_position);
	ClassDB::bind_method(D_METHOD("resize", "size"), &StreamPeerBuffer::resize);
	ClassDB::bind_method(D_METHOD("set_data_array", "data"), &StreamPeerBuffer::set_data_array);
	ClassDB::bind_method(D_METHOD("get_data_array"), &StreamPeerBuffer::get_data_array);
	ClassDB::bind_method(D_METHOD("clear"), &StreamPeerBuffer::clear);
	ClassDB::bind_method(D_METHOD("duplicate"), &StreamPeerBuffer::duplicate);

	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::PACKED_BYTE_ARRAY, "data_array"), "set_data_array", "get_data_array");
}

// A write that starts past the end (after a shrinking resize) zero-fills the gap.
Error StreamPeerBuffer::put_data(const uint8_t *p_data, int p_bytes) {
	if (p_bytes <= 0) {
		return OK;
	}
	ERR_FAIL_COND_V(pointer > INT32_MAX - p_bytes, ERR_OUT_OF_MEMORY);
	int old_size = data.size();
	if (pointer + p_bytes > old_size) {
		Error err = data.resize(pointer + p_bytes);
		ERR_FAIL_COND_V(err != OK, err);
		if (pointer > old_size) {
			memset(data.ptrw() + old_size, 0, size_t(pointer - old_size));
		}
	}
	memcpy(data.ptrw() + pointer, p_data, size_t(p_bytes));
	pointer += p_bytes;
	return OK;
}

Error StreamPeerBuffer::put_partial_data(const uint8_t *p_data, int p_bytes, int &r_sent) {
	r_sent = p_bytes;
	return put_data(p_data, p_bytes);
}

Error StreamPeerBuffer::get_data(uint8_t *p_buffer, int p_bytes) {
	int recv = 0;
	get_partial_data(p_buffer, p_bytes, recv);
	if (recv != p_bytes) {
		return ERR_INVALID_PARAMETER;
	}
	return OK;
}

Error StreamPeerBuffer::get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received) {
	int available = data.size() - pointer;
	if (p_bytes <= 0 || available <= 0) {
		r_received = 0;
		return OK;
	}
	r_received = MIN(p_bytes, available);
	memcpy(p_buffer, data.ptr() + pointer, size_t(r_received));
	pointer += r_received;
	return OK;
}

int StreamPeerBuffer::get_available_bytes() const {
	return data.size() - pointer;
}

void StreamPeerBuffer::seek(int p_pos) {
	ERR_FAIL_COND(p_pos < 0);
	ERR_FAIL_COND(p_pos > data.size());
	pointer = p_pos;
}

int StreamPeerBuffer::get_size() const {
	return data.size();
}

int StreamPeerBuffer::get_position() const {
	return pointer;
}

void StreamPeerBuffer::resize(int p_size) {
	data.resize(p_size);
}

void StreamPeerBuffer::set_data_array(const Vector<uint8_t> &p_data) {
	data = p_data;
	pointer = 0;
}

Vector<uint8_t> StreamPeerBuffer::get_data_array() const {
	return data;
}

void StreamPeerBuffer::clear() {
	data.clear();
	pointer = 0;
}

Ref<StreamPeerBuffer> StreamPeerBuffer::duplicate() const {
	Ref<StreamPeerBuffer> spb;
	spb.instantiate();
	spb->data = data;
	return spb;
}
