#pragma once

// A ring of 2^k elements. Invariant: read and write positions stay in 0 .. 2^k - 1 and one
// element always stays free, so read == write means empty and the ring holds at most 2^k - 1
// elements; data_left() = (write - read) mod 2^k.

#include "core/templates/vector.h"

template <typename T>
class RingBuffer {
	Vector<T> data;
	int read_pos = 0;
	int write_pos = 0;
	int size_mask = 0;

	inline int inc(int &p_var, int p_size) const {
		int ret = p_var;
		p_var += p_size;
		p_var = p_var & size_mask;
		return ret;
	}

public:
	// Copies p_size elements starting p_offset after the read position, without consuming them.
	// The caller asks only for elements that are there.
	int copy(T *p_buf, int p_offset, int p_size) const {
		p_size = MIN(p_size, data_left() - p_offset);
		if (p_offset < 0 || p_size <= 0) {
			return 0;
		}
		int to_read = p_size;
		int dst = 0;
		int pos = (read_pos + p_offset) & size_mask;
		while (to_read) {
			int end = pos + to_read;
			end = MIN(end, size());
			int total = end - pos;
			for (int i = 0; i < total; i++) {
				p_buf[dst++] = data[pos + i];
			}
			to_read -= total;
			pos = 0;
		}
		return p_size;
	}

	int read(T *p_buf, int p_size) {
		int left = data_left();
		p_size = MIN(left, p_size);
		int pos = read_pos;
		int to_read = p_size;
		int dst = 0;
		while (to_read) {
			int end = pos + to_read;
			end = MIN(end, size());
			int total = end - pos;
			const T *from = data.ptr();
			for (int i = 0; i < total; i++) {
				p_buf[dst++] = from[pos + i];
			}
			to_read -= total;
			pos = 0;
		}
		inc(read_pos, p_size);
		return p_size;
	}

	int advance_read(int p_n) {
		p_n = MIN(p_n, data_left());
		inc(read_pos, p_n);
		return p_n;
	}

	int write(const T *p_buf, int p_size) {
		int left = space_left();
		p_size = MIN(left, p_size);

		int pos = write_pos;
		int to_write = p_size;
		int src = 0;
		while (to_write) {
			int end = pos + to_write;
			end = MIN(end, size());
			int total = end - pos;
			T *to = data.ptrw();
			for (int i = 0; i < total; i++) {
				to[pos + i] = p_buf[src++];
			}
			to_write -= total;
			pos = 0;
		}
		inc(write_pos, p_size);
		return p_size;
	}

	inline int space_left() const {
		int left = read_pos - write_pos;
		if (left < 0) {
			return size() + left - 1;
		}
		if (left == 0) {
			return size() - 1;
		}
		return left - 1;
	}
	inline int data_left() const {
		return size() - space_left() - 1;
	}

	inline int size() const {
		return data.size();
	}

	inline void clear() {
		read_pos = 0;
		write_pos = 0;
	}

	// 2^p_power elements. Growing keeps wrapped content in order.
	void resize(int p_power) {
		int old_size = size();
		int new_size = 1 << p_power;
		int mask = new_size - 1;
		data.resize(new_size);
		if (old_size < new_size && read_pos > write_pos) {
			T *to = data.ptrw();
			for (int i = 0; i < write_pos; i++) {
				to[(old_size + i) & mask] = to[i];
			}
			write_pos = (old_size + write_pos) & mask;
		} else {
			read_pos = read_pos & mask;
			write_pos = write_pos & mask;
		}
		size_mask = mask;
	}

	RingBuffer(int p_power = 0) {
		resize(p_power);
	}
	~RingBuffer() {}
};
