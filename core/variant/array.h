#pragma once

// Array: a handle on a reference-shared list of values. Copying the handle shares the list, so a
// change through one handle is seen through all of them. Every constructed handle has a block.

#include "core/templates/vector.h"
#include "core/variant/variant.h"

struct ArrayShared;

class Array {
	ArrayShared *_p = nullptr;

	void _ref(const Array &p_from) const;
	void _unref() const;

public:
	int size() const;
	bool is_empty() const { return size() == 0; }
	void clear();
	void push_back(const Variant &p_value);

	Variant &operator[](int p_index);
	const Variant &operator[](int p_index) const;

	Array &operator=(const Array &p_from);
	Array();
	Array(const Array &p_from);
	~Array();
};
