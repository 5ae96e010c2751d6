#pragma once

// Array: a handle on a reference-shared list of values. Copying the handle shares the list, so a
// change through one handle is seen through all of them.
//
// Invariant: every constructed handle points at a block (only `_unref` leaves it null until the
// handle is given a block again). A block's typing is given at most once, while it is empty,
// writable and held by one handle; every element stored through the validating operations passed
// that typing. A read-only block never changes its elements and never becomes writable again;
// copies taken from it are new writable blocks sharing the element storage copy-on-write.

#include "core/error_reporting/error_list.h"
#include "core/typedefs.h"

class Callable;
class StringName;
class Variant;
struct ArrayShared;

class Array {
	ArrayShared *_p = nullptr;

	int _find_from(const Variant &p_value, int p_from) const;

public:
	// Sharing. The value layer keeps handles inside its payload and drives them with these:
	// `_ref` makes this handle share p_from's list (a read-only source gives a writable copy);
	// `_unref` drops this handle's reference and leaves it without a block.
	void _ref(const Array &p_from) const;
	void _unref() const;

	// Element access. On a read-only array both forms hand out a scratch copy of the element, so
	// writes through the reference never reach the array; the next access overwrites it.
	// A bad index is reported; reads then give nil. The writable form on a writable array stops
	// the process instead, like every direct element write of a copy-on-write vector: the checked
	// writes are `set` and the operations below.
	Variant &operator[](int p_index);
	const Variant &operator[](int p_index) const;

	// Size.
	int size() const;
	bool is_empty() const;
	Error resize(int p_new_size);
	void clear();

	// Adding, replacing and removing; each refuses a read-only array and values the typing refuses.
	void push_back(const Variant &p_value);
	void push_front(const Variant &p_value);
	Error insert(int p_pos, const Variant &p_value);
	void set(int p_index, const Variant &p_value);
	const Variant &get(int p_index) const;
	// The first and last elements; an empty array is reported and gives nil.
	Variant front() const;
	Variant back() const;
	void append_array(const Array &p_array);
	void remove_at(int p_index);
	Variant pop_back();
	Variant pop_front();
	Variant pop_at(int p_pos);
	void erase(const Variant &p_value);
	void fill(const Variant &p_value);

	// Searching; matches are key equality (same type, NaN equals NaN).
	int find(const Variant &p_value, int p_from = 0) const;
	int rfind(const Variant &p_value, int p_from = -1) const;
	int find_last(const Variant &p_value) const;
	int count(const Variant &p_value) const;
	bool has(const Variant &p_value) const;

	// Ordering. The plain forms use the "<" operator (values it cannot compare are never less);
	// the custom forms ask p_callable whether its first argument is less than its second.
	void sort();
	void sort_custom(const Callable &p_callable);
	void reverse();
	// A random permutation in place, drawing n - 1 numbers from the engine-wide generator.
	void shuffle();
	int bsearch(const Variant &p_value, bool p_before = true) const;
	int bsearch_custom(const Variant &p_value, const Callable &p_callable, bool p_before = true) const;
	// The first smallest (largest) element; nil when empty or when two elements cannot be compared.
	Variant min() const;
	Variant max() const;

	// Functional methods; results are new untyped arrays.
	Array filter(const Callable &p_callable) const;
	Array map(const Callable &p_callable) const;
	Variant reduce(const Callable &p_callable, const Variant &p_accum) const;
	bool any(const Callable &p_callable) const;
	bool all(const Callable &p_callable) const;

	// Copies. `slice` never includes p_end; `duplicate` keeps the typing.
	Array slice(int p_begin, int p_end = INT32_MAX, int p_step = 1, bool p_deep = false) const;
	Array duplicate(bool p_deep = false) const;
	Array recursive_duplicate(bool p_deep, int p_recursion_count) const;

	// Key hashing and equality, walking nested containers with a recursion count.
	uint32_t hash() const;
	uint32_t recursive_hash(int p_recursion_count) const;
	bool recursive_equal(const Array &p_array, int p_recursion_count) const;

	// Typing. `set_typed` gives an empty, unshared, untyped, writable array its element type,
	// class name (objects only) and script (only together with a class name). `_assign` takes
	// p_array's elements under this array's typing, converting where the types allow; false after
	// a report when they don't, leaving this array unchanged.
	void set_typed(uint32_t p_type, const StringName &p_class_name, const Variant &p_script);
	bool _assign(const Array &p_array);
	bool is_typed() const;
	uint32_t get_typed_builtin() const;
	StringName get_typed_class_name() const;

	// Read-only state: once made read-only an array stays so; copies of it are writable.
	void make_read_only();
	bool is_read_only() const;

	Array &operator=(const Array &p_from);
	Array();
	Array(const Array &p_from);
	// A new array typed as given that takes p_from's elements through `_assign`; when they can't
	// be taken it stays empty.
	Array(const Array &p_from, uint32_t p_type, const StringName &p_class_name, const Variant &p_script);
	~Array();
};

// The value type is needed by every user of an array; it is included after the class so that
// variant.h, which keeps an Array inside its payload, may include this header first.
#include "core/variant/variant.h"
