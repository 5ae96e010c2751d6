#include "core/io/packet_peer.h"

#include "core/config/project_settings.h"
#include "core/io/marshalls.h"

#include <cstring>

// Buffer sizes are signed 32-bit: the largest buffer is 2^30 bytes.
static const int BUFFER_MAX_PO2 = 30;

void PacketPeer::set_encode_buffer_max_size(int p_max_size) {
	ERR_FAIL_COND_MSG(p_max_size < 1024, "Max encode buffer must be at least 1024 bytes");
	ERR_FAIL_COND_MSG(p_max_size > 256 * 1024 * 1024, "Max encode buffer cannot exceed 256 MiB");
	encode_buffer_max_size = int(next_power_of_2(uint32_t(p_max_size)));
	encode_buffer.clear();
}

int PacketPeer::get_encode_buffer_max_size() const {
	return encode_buffer_max_size;
}

Error PacketPeer::get_packet_buffer(Vector<uint8_t> &r_buffer) {
	const uint8_t *buffer;
	int buffer_size;
	Error err = get_packet(&buffer, buffer_size);
	if (err) {
		return err;
	}
	r_buffer.resize(buffer_size);
	if (buffer_size == 0) {
		return OK;
	}
	memcpy(r_buffer.ptrw(), buffer, size_t(buffer_size));
	return OK;
}

Error PacketPeer::put_packet_buffer(const Vector<uint8_t> &p_buffer) {
	int len = p_buffer.size();
	if (len == 0) {
		return OK;
	}
	return put_packet(p_buffer.ptr(), len);
}

Error PacketPeer::get_var(Variant &r_variant, bool p_allow_objects) {
	const uint8_t *buffer;
	int buffer_size;
	Error err = get_packet(&buffer, buffer_size);
	if (err) {
		return err;
	}
	return decode_variant(r_variant, buffer, buffer_size, nullptr, p_allow_objects);
}

Error PacketPeer::put_var(const Variant &p_packet, bool p_full_objects) {
	int len;
	Error err = encode_variant(p_packet, nullptr, len, p_full_objects);
	if (err) {
		return err;
	}
	if (len == 0) {
		return OK;
	}

	ERR_FAIL_COND_V_MSG(len > encode_buffer_max_size, ERR_OUT_OF_MEMORY, "Failed to encode variant, encode size is bigger then encode_buffer_max_size. Consider raising it via 'set_encode_buffer_max_size'.");

	if (unlikely(encode_buffer.size() < len)) {
		encode_buffer.resize(0);
		encode_buffer.resize(int(next_power_of_2(uint32_t(len))));
	}

	uint8_t *w = encode_buffer.ptrw();
	err = encode_variant(p_packet, w, len, p_full_objects);
	ERR_FAIL_COND_V_MSG(err != OK, err, "Error when trying to encode Variant.");

	return put_packet(w, len);
}

Variant PacketPeer::_bnd_get_var(bool p_allow_objects) {
	Variant var;
	Error err = get_var(var, p_allow_objects);
	ERR_FAIL_COND_V(err != OK, Variant());
	return var;
}

Error PacketPeer::_put_packet(const Vector<uint8_t> &p_buffer) {
	return put_packet_buffer(p_buffer);
}

Vector<uint8_t> PacketPeer::_get_packet() {
	Vector<uint8_t> raw;
	last_get_error = get_packet_buffer(raw);
	return raw;
}

Error PacketPeer::_get_packet_error() const {
	return last_get_error;
}

void PacketPeer::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_var", "allow_objects"), &PacketPeer::_bnd_get_var, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("put_var", "var", "full_objects"), &PacketPeer::put_var, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_packet"), &PacketPeer::_get_packet);
	ClassDB::bind_method(D_METHOD("put_packet", "buffer"), &PacketPeer::_put_packet);
	ClassDB::bind_method(D_METHOD("get_packet_error"), &PacketPeer::_get_packet_error);
	ClassDB::bind_method(D_METHOD("get_available_packet_count"), &PacketPeer::get_available_packet_count);

	ClassDB::bind_method(D_METHOD("get_encode_buffer_max_size"), &PacketPeer::get_encode_buffer_max_size);
	ClassDB::bind_method(D_METHOD("set_encode_buffer_max_size", "max_size"), &PacketPeer::set_encode_buffer_max_size);

	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "encode_buffer_max_size"), "set_encode_buffer_max_size", "get_encode_buffer_max_size");
}

/***************/

Error PacketPeerExtension::get_packet(const uint8_t **r_buffer, int &r_buffer_size) {
	int ret = FAILED;
	if (!_qzvirtual__get_packet_call(r_buffer, &r_buffer_size, ret)) {
		WARN_PRINT_ONCE("PacketPeerExtension::_get_packet_native is unimplemented!");
	}
	return Error(ret);
}

Error PacketPeerExtension::put_packet(const uint8_t *p_buffer, int p_buffer_size) {
	int ret = FAILED;
	if (!_qzvirtual__put_packet_call(p_buffer, p_buffer_size, ret)) {
		WARN_PRINT_ONCE("PacketPeerExtension::_put_packet_native is unimplemented!");
	}
	return Error(ret);
}

int PacketPeerExtension::get_available_packet_count() const {
	int ret = -1;
	if (!_qzvirtual__get_available_packet_count_call(ret)) {
		WARN_PRINT_ONCE("PacketPeerExtension::_get_available_packet_count is unimplemented!");
	}
	return ret;
}

int PacketPeerExtension::get_max_packet_size() const {
	int ret = 0;
	if (!_qzvirtual__get_max_packet_size_call(ret)) {
		WARN_PRINT_ONCE("PacketPeerExtension::_get_max_packet_size is unimplemented!");
	}
	return ret;
}

void PacketPeerExtension::_bind_methods() {
	const StringName cls = get_class_static();
	MethodInfo get_packet_info("_get_packet", PropertyInfo(Variant::INT, "r_buffer", PROPERTY_HINT_INT_IS_POINTER, "const uint8_t *"), PropertyInfo(Variant::INT, "r_buffer_size", PROPERTY_HINT_INT_IS_POINTER, "int32_t"));
	MethodInfo put_packet_info("_put_packet", PropertyInfo(Variant::INT, "p_buffer", PROPERTY_HINT_INT_IS_POINTER, "const uint8_t"), PropertyInfo(Variant::INT, "p_buffer_size"));
	MethodInfo count_info("_get_available_packet_count");
	MethodInfo max_info("_get_max_packet_size");
	count_info.flags |= METHOD_FLAG_CONST;
	max_info.flags |= METHOD_FLAG_CONST;
	for (MethodInfo *info : { &get_packet_info, &put_packet_info, &count_info, &max_info }) {
		info->return_val = PropertyInfo(Variant::INT, "");
	}
	ClassDB::add_virtual_method(cls, get_packet_info, true, { "r_buffer", "r_buffer_size" });
	ClassDB::add_virtual_method(cls, put_packet_info, true, { "p_buffer", "p_buffer_size" });
	ClassDB::add_virtual_method(cls, count_info, true);
	ClassDB::add_virtual_method(cls, max_info, true);
}

/***************/

void PacketPeerStream::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_stream_peer", "peer"), &PacketPeerStream::set_stream_peer);
	ClassDB::bind_method(D_METHOD("get_stream_peer"), &PacketPeerStream::get_stream_peer);
	ClassDB::bind_method(D_METHOD("set_input_buffer_max_size", "max_size_bytes"), &PacketPeerStream::set_input_buffer_max_size);
	ClassDB::bind_method(D_METHOD("set_output_buffer_max_size", "max_size_bytes"), &PacketPeerStream::set_output_buffer_max_size);
	ClassDB::bind_method(D_METHOD("get_input_buffer_max_size"), &PacketPeerStream::get_input_buffer_max_size);
	ClassDB::bind_method(D_METHOD("get_output_buffer_max_size"), &PacketPeerStream::get_output_buffer_max_size);

	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "input_buffer_max_size"), "set_input_buffer_max_size", "get_input_buffer_max_size");
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "output_buffer_max_size"), "set_output_buffer_max_size", "get_output_buffer_max_size");
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::OBJECT, "stream_peer", PROPERTY_HINT_RESOURCE_TYPE, "StreamPeer", PROPERTY_USAGE_NONE), "set_stream_peer", "get_stream_peer");
}

Error PacketPeerStream::_poll_buffer() {
	ERR_FAIL_COND_V(peer.is_null(), ERR_UNCONFIGURED);

	int read = 0;
	ERR_FAIL_COND_V(input_buffer.size() < ring_buffer.space_left(), ERR_UNAVAILABLE);
	Error err = peer->get_partial_data(input_buffer.ptrw(), ring_buffer.space_left(), read);
	if (err) {
		return err;
	}
	if (read == 0) {
		return OK;
	}

	int w = ring_buffer.write(input_buffer.ptr(), read);
	ERR_FAIL_COND_V(w != read, ERR_BUG);

	return OK;
}

// Counting reads what the stream has, as every packet operation does.
int PacketPeerStream::get_available_packet_count() const {
	const_cast<PacketPeerStream *>(this)->_poll_buffer();

	uint32_t remaining = uint32_t(ring_buffer.data_left());

	int ofs = 0;
	int count = 0;

	while (remaining >= 4) {
		uint8_t lbuf[4];
		ring_buffer.copy(lbuf, ofs, 4);
		uint32_t len = decode_uint32(lbuf);
		remaining -= 4;
		ofs += 4;
		if (len > remaining) {
			break;
		}
		remaining -= len;
		ofs += int(len);
		count++;
	}

	return count;
}

// A frame length as read from the wire. Compared with the signed buffer sizes, a length beyond
// what an int holds counts as the largest int, so it is refused rather than read as negative.
struct FrameLength {
	uint32_t value;
	explicit operator int() const { return value > uint32_t(INT32_MAX) ? INT32_MAX : int(value); }
};

Error PacketPeerStream::get_packet(const uint8_t **r_buffer, int &r_buffer_size) {
	ERR_FAIL_COND_V(peer.is_null(), ERR_UNCONFIGURED);
	_poll_buffer();

	int remaining = ring_buffer.data_left();
	ERR_FAIL_COND_V(remaining < 4, ERR_UNAVAILABLE);
	uint8_t lbuf[4];
	ring_buffer.copy(lbuf, 0, 4);
	remaining -= 4;
	FrameLength len = { decode_uint32(lbuf) };
	ERR_FAIL_COND_V(remaining < (int)len, ERR_UNAVAILABLE);
	ERR_FAIL_COND_V(input_buffer.size() < (int)len, ERR_UNAVAILABLE);
	ring_buffer.read(lbuf, 4);
	ring_buffer.read(input_buffer.ptrw(), (int)len);

	*r_buffer = input_buffer.ptr();
	r_buffer_size = (int)len;
	return OK;
}

// The size is widened so that the frame's length with its prefix cannot overflow.
Error PacketPeerStream::put_packet(const uint8_t *p_buffer, int p_size) {
	const int64_t p_buffer_size = p_size;
	ERR_FAIL_COND_V(peer.is_null(), ERR_UNCONFIGURED);
	Error err = _poll_buffer();
	if (err != OK) {
		return err;
	}

	if (p_buffer_size == 0) {
		return OK;
	}

	ERR_FAIL_COND_V(p_buffer_size < 0, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(p_buffer_size + 4 > output_buffer.size(), ERR_INVALID_PARAMETER);

	encode_uint32(uint32_t(p_size), output_buffer.ptrw());
	uint8_t *dst = &output_buffer.write[4];
	memcpy(dst, p_buffer, size_t(p_size));

	return peer->put_data(output_buffer.ptr(), p_size + 4);
}

int PacketPeerStream::get_max_packet_size() const {
	return output_buffer.size();
}

void PacketPeerStream::set_stream_peer(const Ref<StreamPeer> &p_peer) {
	if (p_peer.ptr() != peer.ptr()) {
		ring_buffer.advance_read(ring_buffer.data_left());
	}
	peer = p_peer;
}

Ref<StreamPeer> PacketPeerStream::get_stream_peer() const {
	return peer;
}

// Sizes whose rounded value passes 2^30 do not fit the signed 32-bit sizes: refused.
void PacketPeerStream::set_input_buffer_max_size(int p_max_size) {
	ERR_FAIL_COND_MSG(p_max_size < 0, "Max size of input buffer size cannot be smaller than 0.");
	ERR_FAIL_COND_MSG(p_max_size > (1 << BUFFER_MAX_PO2) - 4, "Max size of input buffer size cannot be larger than 1073741820.");
	ERR_FAIL_COND_MSG(ring_buffer.data_left(), "Buffer in use, resizing would cause loss of data.");
	uint32_t size = next_power_of_2(uint32_t(p_max_size) + 4);
	ring_buffer.resize(__builtin_ctz(size));
	input_buffer.resize(int(size));
}

int PacketPeerStream::get_input_buffer_max_size() const {
	return input_buffer.size() - 4;
}

void PacketPeerStream::set_output_buffer_max_size(int p_max_size) {
	ERR_FAIL_COND_MSG(p_max_size < 0, "Max size of output buffer size cannot be smaller than 0.");
	ERR_FAIL_COND_MSG(p_max_size > (1 << BUFFER_MAX_PO2) - 4, "Max size of output buffer size cannot be larger than 1073741820.");
	output_buffer.resize(int(next_power_of_2(uint32_t(p_max_size) + 4)));
}

int PacketPeerStream::get_output_buffer_max_size() const {
	return output_buffer.size() - 4;
}

// The setting may be absent (no project loaded): its registered default 16 then applies. A value
// beyond what a signed 32-bit size holds is reported and clamped.
PacketPeerStream::PacketPeerStream() {
	int64_t po2 = 16;
	ProjectSettings *ps = ProjectSettings::get_singleton();
	if (ps && ps->has_setting("network/limits/packet_peer_stream/max_buffer_po2")) {
		po2 = int64_t(ps->get_setting("network/limits/packet_peer_stream/max_buffer_po2"));
	}
	if (po2 < 0 || po2 > BUFFER_MAX_PO2) {
		ERR_PRINT(vformat("Packet peer stream buffer size must be between 2^0 and 2^%d bytes, got 2^%d.", BUFFER_MAX_PO2, po2));
		po2 = CLAMP<int64_t>(po2, 0, BUFFER_MAX_PO2);
	}

	ring_buffer.resize(int(po2));
	input_buffer.resize(1 << po2);
	output_buffer.resize(1 << po2);
}
