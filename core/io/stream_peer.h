#pragma once

// Ordered, reliable byte streams. Every transport implements the five primitives; the typed
// reads and writes, the length-prefixed value records and the script forms are built on them.
// Multi-byte values the class encodes follow `big_endian` (false: least significant byte first).

#include "core/object/ref_counted.h"
#include "core/object/script_virtual.h"
#include "core/variant/array.h"

class StreamPeer : public RefCounted {
	QZCLASS(StreamPeer, RefCounted);

protected:
	static void _bind_methods();

	Error _put_data(const Vector<uint8_t> &p_data);
	Array _put_partial_data(const Vector<uint8_t> &p_data);
	Array _get_data(int p_bytes);
	Array _get_partial_data(int p_bytes);

	bool big_endian = false;

	// Reads exactly p_len bytes into r_data, growing it only as bytes arrive, so that a length a
	// peer announces never allocates more than the peer actually sent.
	Error _read_announced(int p_len, Vector<uint8_t> &r_data);
	uint64_t _get_unsigned(int p_bytes);
	void _put_unsigned(uint64_t p_value, int p_bytes);

public:
	// Writes all bytes, or fails.
	virtual Error put_data(const uint8_t *p_data, int p_bytes) = 0;
	// Writes what the stream takes now; r_sent says how much.
	virtual Error put_partial_data(const uint8_t *p_data, int p_bytes, int &r_sent) = 0;
	// Fills the buffer with exactly p_bytes bytes, or fails.
	virtual Error get_data(uint8_t *p_buffer, int p_bytes) = 0;
	// Copies up to p_bytes that are there now; r_received says how many.
	virtual Error get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received) = 0;
	virtual int get_available_bytes() const = 0;

	void set_big_endian(bool p_big_endian);
	bool is_big_endian_enabled() const;

	void put_8(int8_t p_val);
	void put_u8(uint8_t p_val);
	void put_16(int16_t p_val);
	void put_u16(uint16_t p_val);
	void put_32(int32_t p_val);
	void put_u32(uint32_t p_val);
	void put_64(int64_t p_val);
	void put_u64(uint64_t p_val);
	void put_float(float p_val);
	void put_double(double p_val);
	void put_string(const String &p_string);
	void put_utf8_string(const String &p_string);
	void put_var(const Variant &p_variant, bool p_full_objects = false);

	uint8_t get_u8();
	int8_t get_8();
	uint16_t get_u16();
	int16_t get_16();
	uint32_t get_u32();
	int32_t get_32();
	uint64_t get_u64();
	int64_t get_64();
	float get_float();
	double get_double();
	String get_string(int p_bytes = -1);
	String get_utf8_string(int p_bytes = -1);
	// Nil, with a report, when the record cannot be read or decoded.
	Variant get_var(bool p_allow_objects = false);

	StreamPeer() {}
};

// A stream whose primitives a script or a native extension supplies; a missing one warns once
// per process. Pointers travel as addresses, the out counts through the pointers given.
class StreamPeerExtension : public StreamPeer {
	QZCLASS(StreamPeerExtension, StreamPeer);

protected:
	static void _bind_methods();

	QZVIRTUAL(_get_data, int(uint8_t *, int, int *));
	QZVIRTUAL(_get_partial_data, int(uint8_t *, int, int *));
	QZVIRTUAL(_put_data, int(const uint8_t *, int, int *));
	QZVIRTUAL(_put_partial_data, int(const uint8_t *, int, int *));
	QZVIRTUAL(_get_available_bytes, int());

public:
	virtual Error put_data(const uint8_t *p_data, int p_bytes) override;
	virtual Error put_partial_data(const uint8_t *p_data, int p_bytes, int &r_sent) override;
	virtual Error get_data(uint8_t *p_buffer, int p_bytes) override;
	virtual Error get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received) override;
	virtual int get_available_bytes() const override;

	StreamPeerExtension() {}
};

// A stream over an in-memory byte array with one read/write position. Arrays handed in or out
// are shared copy-on-write, so a caller's array never changes under it.
class StreamPeerBuffer : public StreamPeer {
	QZCLASS(StreamPeerBuffer, StreamPeer);

	Vector<uint8_t> data;
	int pointer = 0;

protected:
	static void _bind_methods();

public:
	virtual Error put_data(const uint8_t *p_data, int p_bytes) override;
	virtual Error put_partial_data(const uint8_t *p_data, int p_bytes, int &r_sent) override;
	virtual Error get_data(uint8_t *p_buffer, int p_bytes) override;
	virtual Error get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received) override;
	virtual int get_available_bytes() const override;

	void seek(int p_pos);
	int get_size() const;
	int get_position() const;
	// The position stays, even past the new end.
	void resize(int p_size);

	void set_data_array(const Vector<uint8_t> &p_data);
	Vector<uint8_t> get_data_array() const;

	void clear();

	Ref<StreamPeerBuffer> duplicate() const;

	StreamPeerBuffer() {}
};
