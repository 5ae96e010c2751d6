#include "core/variant/array.h"

#include "core/math/math_funcs.h"

#include "core/os/memory.h"
#include "core/string/ustring.h"
#include "core/templates/hashfuncs.h"
#include "core/templates/sort_array.h"
#include "core/templates/vector.h"
#include "core/variant/callable.h"
#include "core/variant/container_shared.h"
#include "core/variant/container_type_validate.h"

// Walks into nested containers stop below this many levels.
static constexpr int MAX_RECURSION = 100;

struct ArrayShared {
	ContainerRefCount refcount;
	Vector<Variant> array;
	// The scratch value handed out instead of elements; set exactly when the array is read-only.
	Variant *read_only = nullptr;
	ContainerTypeValidate typed;

	~ArrayShared() {
		if (read_only) {
			memdelete(read_only);
		}
	}
};

// Sharing.

void Array::_ref(const Array &p_from) const {
	ArrayShared *_fp = p_from._p;
	ERR_FAIL_COND(!_fp);

	if (_fp->read_only) {
		// A read-only list is never shared by assignment: this handle gets a writable block of its
		// own over the same storage. It is built before the old block goes, since p_from may be
		// this very handle.
		ArrayShared *p = memnew(ArrayShared);
		p->array = _fp->array;
		p->typed = _fp->typed;
		_unref();
		const_cast<Array *>(this)->_p = p;
		return;
	}
	if (_fp == _p) {
		return;
	}
	bool success = _fp->refcount.ref();
	ERR_FAIL_COND(!success);
	_unref();
	const_cast<Array *>(this)->_p = _fp;
}

void Array::_unref() const {
	if (!_p) {
		return;
	}
	if (_p->refcount.unref()) {
		memdelete(_p);
	}
	const_cast<Array *>(this)->_p = nullptr;
}

// Element access.

Variant &Array::operator[](int p_index) {
	if (unlikely(_p->read_only)) {
		Variant &scratch = *_p->read_only;
		scratch = (p_index >= 0 && p_index < size()) ? _p->array[p_index] : Variant();
		ERR_FAIL_INDEX_V(p_index, size(), scratch);
		return scratch;
	}
	return _p->array.write[p_index];
}

const Variant &Array::operator[](int p_index) const {
	if (unlikely(_p->read_only)) {
		Variant &scratch = *_p->read_only;
		scratch = (p_index >= 0 && p_index < size()) ? _p->array[p_index] : Variant();
		ERR_FAIL_INDEX_V(p_index, size(), scratch);
		return scratch;
	}
	static const Variant nil;
	ERR_FAIL_INDEX_V(p_index, size(), nil);
	return _p->array[p_index];
}

const Variant &Array::get(int p_index) const {
	return operator[](p_index);
}

// Size.

Variant Array::front() const {
	ERR_FAIL_COND_V_MSG(_p->array.size() == 0, Variant(), "Can't take value from empty array.");
	return _p->array[0];
}

Variant Array::back() const {
	ERR_FAIL_COND_V_MSG(_p->array.size() == 0, Variant(), "Can't take value from empty array.");
	return _p->array[_p->array.size() - 1];
}

int Array::size() const {
	return _p->array.size();
}

bool Array::is_empty() const {
	return _p->array.is_empty();
}

Error Array::resize(int p_new_size) {
	ERR_FAIL_COND_V_MSG(_p->read_only, ERR_LOCKED, "Array is in read-only state.");
	return _p->array.resize(p_new_size);
}

void Array::clear() {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	_p->array.clear();
}

// Adding, replacing and removing.

void Array::push_back(const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	ERR_FAIL_COND(!_p->typed.validate(p_value, "push_back"));
	_p->array.push_back(p_value);
}

void Array::push_front(const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	ERR_FAIL_COND(!_p->typed.validate(p_value, "push_front"));
	// A copy: p_value may be one of the elements, which growing moves.
	Variant value = p_value;
	_p->array.insert(0, value);
}

Error Array::insert(int p_pos, const Variant &p_value) {
	ERR_FAIL_COND_V_MSG(_p->read_only, ERR_LOCKED, "Array is in read-only state.");
	ERR_FAIL_COND_V(!_p->typed.validate(p_value, "insert"), ERR_INVALID_PARAMETER);
	Variant value = p_value;
	return _p->array.insert(p_pos, value);
}

void Array::set(int p_index, const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	ERR_FAIL_COND(!_p->typed.validate(p_value, "set"));
	// Checked here rather than by the element write, which would stop the process.
	ERR_FAIL_INDEX(p_index, size());
	Variant value = p_value;
	_p->array.write[p_index] = value;
}

void Array::append_array(const Array &p_array) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	for (int i = 0; i < p_array.size(); ++i) {
		ERR_FAIL_COND(!_p->typed.validate(p_array[i], "append_array"));
	}
	// Holds the source storage, so appending an array to itself appends what it held before.
	_p->array.append_array(p_array._p->array);
}

void Array::remove_at(int p_index) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	_p->array.remove_at(p_index);
}

Variant Array::pop_back() {
	ERR_FAIL_COND_V_MSG(_p->read_only, Variant(), "Array is in read-only state.");
	const int n = size();
	if (n == 0) {
		return Variant();
	}
	Variant ret = _p->array[n - 1];
	_p->array.resize(n - 1);
	return ret;
}

Variant Array::pop_front() {
	ERR_FAIL_COND_V_MSG(_p->read_only, Variant(), "Array is in read-only state.");
	if (_p->array.is_empty()) {
		return Variant();
	}
	Variant ret = _p->array[0];
	_p->array.remove_at(0);
	return ret;
}

Variant Array::pop_at(int p_pos) {
	ERR_FAIL_COND_V_MSG(_p->read_only, Variant(), "Array is in read-only state.");
	const int n = size();
	if (n == 0) {
		return Variant();
	}
	if (p_pos < 0) {
		p_pos += n;
	}
	if (unlikely(p_pos < 0 || p_pos >= n)) {
		print_index_error_report_string(FUNCTION_STR, __FILE__, __LINE__, p_pos, n, "p_pos", "_p->array.size()", vformat("The calculated index %s is out of bounds (the array has %s elements). Leaving the array untouched and returning `null`.", p_pos, n));
		return Variant();
	}
	Variant ret = _p->array[p_pos];
	_p->array.remove_at(p_pos);
	return ret;
}

void Array::erase(const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	ERR_FAIL_COND(!_p->typed.validate(p_value, "erase"));
	const int i = _find_from(p_value, 0);
	if (i != -1) {
		_p->array.remove_at(i);
	}
}

void Array::fill(const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	ERR_FAIL_COND(!_p->typed.validate(p_value, "fill"));
	// Copied before the storage is made unique: p_value may be one of the elements.
	Variant value = p_value;
	Variant *w = _p->array.ptrw();
	for (int i = 0; i < _p->array.size(); i++) {
		w[i] = value;
	}
}

// Searching.

int Array::_find_from(const Variant &p_value, int p_from) const {
	const Variant *r = _p->array.ptr();
	const int n = _p->array.size();
	for (int i = p_from; i < n; i++) {
		if (r[i].hash_compare(p_value, 0)) {
			return i;
		}
	}
	return -1;
}

int Array::find(const Variant &p_value, int p_from) const {
	ERR_FAIL_COND_V(!_p->typed.validate(p_value, "find"), -1);
	if (p_from < 0) {
		return -1;
	}
	return _find_from(p_value, p_from);
}

int Array::rfind(const Variant &p_value, int p_from) const {
	const int n = _p->array.size();
	if (n == 0) {
		return -1;
	}
	ERR_FAIL_COND_V(!_p->typed.validate(p_value, "rfind"), -1);
	if (p_from < 0) {
		p_from += n;
	}
	if (p_from < 0 || p_from >= n) {
		p_from = n - 1;
	}
	const Variant *r = _p->array.ptr();
	for (int i = p_from; i >= 0; i--) {
		if (r[i].hash_compare(p_value, 0)) {
			return i;
		}
	}
	return -1;
}

int Array::find_last(const Variant &p_value) const {
	ERR_FAIL_COND_V(!_p->typed.validate(p_value, "find_last"), -1);
	return rfind(p_value, -1);
}

int Array::count(const Variant &p_value) const {
	ERR_FAIL_COND_V(!_p->typed.validate(p_value, "count"), 0);
	int amount = 0;
	for (const Variant &element : _p->array) {
		if (element.hash_compare(p_value, 0)) {
			amount++;
		}
	}
	return amount;
}

bool Array::has(const Variant &p_value) const {
	ERR_FAIL_COND_V(!_p->typed.validate(p_value, "use 'has'"), false);
	return _find_from(p_value, 0) != -1;
}

// Ordering.

// The order a script's callable gives; a failed call counts as "not less" and is reported.
struct CallableLessComparator {
	const Callable *func = nullptr;

	bool operator()(const Variant &p_l, const Variant &p_r) const {
		const Variant *args[2] = { &p_l, &p_r };
		Callable::CallError err;
		Variant res;
		func->callp(args, 2, res, err);
		ERR_FAIL_COND_V_MSG(err.error != Callable::CallError::CALL_OK, false, "Error calling compare method: " + Variant::get_callable_error_text(*func, args, 2, err));
		return res.booleanize();
	}
};

template <typename Less>
static int bisect(const Vector<Variant> &p_array, const Variant &p_value, bool p_before, const Less &p_less) {
	int lo = 0;
	int hi = p_array.size();
	if (p_before) {
		while (lo < hi) {
			const int mid = (lo + hi) / 2;
			if (p_less(p_array[mid], p_value)) {
				lo = mid + 1;
			} else {
				hi = mid;
			}
		}
	} else {
		while (lo < hi) {
			const int mid = (lo + hi) / 2;
			if (p_less(p_value, p_array[mid])) {
				hi = mid;
			} else {
				lo = mid + 1;
			}
		}
	}
	return lo;
}

// The value order: "<" through the operator table. Two values it has no entry for are never
// ordered, whatever their types.
struct VariantLessComparator {
	bool operator()(const Variant &p_l, const Variant &p_r) const {
		Variant result;
		bool valid = false;
		Variant::evaluate(Variant::OP_LESS, p_l, p_r, result, valid);
		return valid && result.booleanize();
	}
};

void Array::sort() {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	if (_p->array.is_empty()) {
		return;
	}
	const int n = _p->array.size();
	if (n == 1) {
		return;
	}
	// The value order runs no script code, so the storage can be sorted in place.
	Variant *w = _p->array.ptrw();
	SortArray<Variant, VariantLessComparator> sorter;
	sorter.sort(w, n);
}

int Array::bsearch(const Variant &p_value, bool p_before) const {
	ERR_FAIL_COND_V(!_p->typed.validate(p_value, "binary search"), -1);
	return bisect(_p->array, p_value, p_before, VariantLessComparator());
}

// Ties keep the earliest element; a pair the operator cannot compare gives nil.
static Variant extreme_element(const Array &p_array, Variant::Operator p_op) {
	Variant best;
	for (int i = 0; i < p_array.size(); i++) {
		if (i == 0) {
			best = p_array[0];
			continue;
		}
		const Variant test = p_array[i];
		Variant result;
		bool valid = false;
		Variant::evaluate(p_op, test, best, result, valid);
		if (!valid) {
			return Variant();
		}
		if (result.booleanize()) {
			best = test;
		}
	}
	return best;
}

Variant Array::min() const {
	return extreme_element(*this, Variant::OP_LESS);
}

Variant Array::max() const {
	return extreme_element(*this, Variant::OP_GREATER);
}

void Array::sort_custom(const Callable &p_callable) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	if (_p->array.is_empty()) {
		return;
	}
	const int n = _p->array.size();
	if (n == 1) {
		return;
	}
	// The callable may reach this array and change it. The sort works on a private copy, so the
	// elements it moves stay alive whatever the callable does; the callable sees the array as it
	// was, and the sorted copy replaces it at the end.
	Vector<Variant> storage = _p->array;
	Variant *w = storage.ptrw();
	SortArray<Variant, CallableLessComparator> sorter;
	sorter.compare.func = &p_callable;
	sorter.sort(w, n);
	_p->array = storage;
}

int Array::bsearch_custom(const Variant &p_value, const Callable &p_callable, bool p_before) const {
	ERR_FAIL_COND_V(!_p->typed.validate(p_value, "custom binary search"), -1);
	CallableLessComparator less;
	less.func = &p_callable;
	// Held for the search: the callable may change the array.
	const Vector<Variant> storage = _p->array;
	return bisect(storage, p_value, p_before, less);
}

// Functional methods. The loops read the size again at every step, as the callable may change the
// array; the elements are read through the checked access.

Array Array::filter(const Callable &p_callable) const {
	Array new_arr;
	new_arr.resize(size());
	int accepted_count = 0;
	const Variant *argptrs[1];
	for (int i = 0; i < size(); i++) {
		const Variant element = operator[](i);
		argptrs[0] = &element;
		Variant result;
		Callable::CallError ce;
		p_callable.callp(argptrs, 1, result, ce);
		if (ce.error != Callable::CallError::CALL_OK) {
			ERR_FAIL_V_MSG(Array(), "Error calling method from 'filter': " + Variant::get_callable_error_text(p_callable, argptrs, 1, ce));
		}
		if (result.booleanize()) {
			if (accepted_count < new_arr.size()) {
				new_arr._p->array.write[accepted_count] = element;
			} else {
				new_arr._p->array.push_back(element);
			}
			accepted_count++;
		}
	}
	new_arr.resize(accepted_count);
	return new_arr;
}

Array Array::map(const Callable &p_callable) const {
	Array new_arr;
	new_arr.resize(size());
	const Variant *argptrs[1];
	for (int i = 0; i < size(); i++) {
		const Variant element = operator[](i);
		argptrs[0] = &element;
		Variant result;
		Callable::CallError ce;
		p_callable.callp(argptrs, 1, result, ce);
		if (ce.error != Callable::CallError::CALL_OK) {
			ERR_FAIL_V_MSG(Array(), "Error calling method from 'map': " + Variant::get_callable_error_text(p_callable, argptrs, 1, ce));
		}
		// The callable may have grown the array beyond the result's size: those results are appended.
		if (i < new_arr.size()) {
			new_arr._p->array.write[i] = result;
		} else {
			new_arr._p->array.push_back(result);
		}
	}
	return new_arr;
}

Variant Array::reduce(const Callable &p_callable, const Variant &p_accum) const {
	int start = 0;
	Variant ret = p_accum;
	if (ret.hash_compare(Variant(), 0) && size() > 0) {
		ret = operator[](0);
		start = 1;
	}
	const Variant *argptrs[2];
	for (int i = start; i < size(); i++) {
		const Variant element = operator[](i);
		argptrs[0] = &ret;
		argptrs[1] = &element;
		Variant result;
		Callable::CallError ce;
		p_callable.callp(argptrs, 2, result, ce);
		if (ce.error != Callable::CallError::CALL_OK) {
			ERR_FAIL_V_MSG(Variant(), "Error calling method from 'reduce': " + Variant::get_callable_error_text(p_callable, argptrs, 2, ce));
		}
		ret = result;
	}
	return ret;
}

bool Array::any(const Callable &p_callable) const {
	const Variant *argptrs[1];
	for (int i = 0; i < size(); i++) {
		const Variant element = operator[](i);
		argptrs[0] = &element;
		Variant result;
		Callable::CallError ce;
		p_callable.callp(argptrs, 1, result, ce);
		if (ce.error != Callable::CallError::CALL_OK) {
			ERR_FAIL_V_MSG(false, "Error calling method from 'any': " + Variant::get_callable_error_text(p_callable, argptrs, 1, ce));
		}
		if (result.booleanize()) {
			return true;
		}
	}
	return false;
}

bool Array::all(const Callable &p_callable) const {
	const Variant *argptrs[1];
	for (int i = 0; i < size(); i++) {
		const Variant element = operator[](i);
		argptrs[0] = &element;
		Variant result;
		Callable::CallError ce;
		p_callable.callp(argptrs, 1, result, ce);
		if (ce.error != Callable::CallError::CALL_OK) {
			ERR_FAIL_V_MSG(false, "Error calling method from 'all': " + Variant::get_callable_error_text(p_callable, argptrs, 1, ce));
		}
		if (!result.booleanize()) {
			return false;
		}
	}
	return true;
}

void Array::reverse() {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	const int n = _p->array.size();
	if (n < 2) {
		return;
	}
	Variant *w = _p->array.ptrw();
	for (int i = 0; i < n / 2; i++) {
		SWAP(w[i], w[n - i - 1]);
	}
}

void Array::shuffle() {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	const int n = _p->array.size();
	if (n < 2) {
		return;
	}
	Variant *w = _p->array.ptrw();
	for (int i = n; i > 1; i--) {
		const uint32_t j = Math::rand() % uint32_t(i);
		SWAP(w[j], w[i - 1]);
	}
}

// Copies.

Array Array::slice(int p_begin, int p_end, int p_step, bool p_deep) const {
	Array result;
	ERR_FAIL_COND_V_MSG(p_step == 0, result, "Slice step cannot be zero.");

	const int s = size();
	int begin = CLAMP(p_begin, -s, s);
	if (begin < 0) {
		begin += s;
	}
	int end = CLAMP(p_end, -s, s);
	if (end < 0) {
		end += s;
	}
	ERR_FAIL_COND_V_MSG(p_step > 0 && begin > end, result, "Slice is positive, but bounds is decreasing.");
	ERR_FAIL_COND_V_MSG(p_step < 0 && begin < end, result, "Slice is negative, but bounds is increasing.");

	// Both bounds lie in [0, s], so the count and every position stay in range. The count rounds
	// up, so a step that does not divide the span still takes the last position it reaches; it is
	// taken in 64 bits, where neither the span nor a step of INT32_MIN overflows.
	const int64_t span = int64_t(end) - begin;
	const int64_t step = p_step;
	const int result_size = int(step > 0 ? (span + step - 1) / step : (span + step + 1) / step);
	if (result_size <= 0) {
		return result;
	}
	result.resize(result_size);
	Variant *w = result._p->array.ptrw();
	for (int k = 0; k < result_size; k++) {
		const int src = int(begin + int64_t(k) * p_step);
		w[k] = p_deep ? _p->array[src].duplicate(true) : _p->array[src];
	}
	return result;
}

Array Array::duplicate(bool p_deep) const {
	return recursive_duplicate(p_deep, 0);
}

Array Array::recursive_duplicate(bool p_deep, int p_recursion_count) const {
	Array new_arr;
	if (p_recursion_count > MAX_RECURSION) {
		ERR_PRINT("Max recursion reached");
		return new_arr;
	}
	if (!p_deep) {
		new_arr._p->typed = _p->typed;
		new_arr._p->array = _p->array;
		return new_arr;
	}
	// An array met again on the way down holds itself: its copy is the one being built above.
	ContainerWalkStep step(CONTAINER_WALK_DUPLICATE, _p, nullptr, &new_arr);
	if (step.is_cycle()) {
		return *static_cast<Array *>(step.get_earlier_copy());
	}
	new_arr._p->typed = _p->typed;
	// Held: nested copies only read, but the source stays whole whatever happens to this handle.
	const Vector<Variant> source = _p->array;
	if (new_arr._p->array.resize(source.size()) != OK) {
		return new_arr;
	}
	p_recursion_count++;
	for (int i = 0; i < source.size(); i++) {
		Variant copy = source[i].recursive_duplicate(true, p_recursion_count);
		new_arr._p->array.write[i] = copy;
	}
	return new_arr;
}

// Key hashing and equality.

uint32_t Array::hash() const {
	return recursive_hash(0);
}

uint32_t Array::recursive_hash(int p_recursion_count) const {
	if (p_recursion_count > MAX_RECURSION) {
		ERR_PRINT("Max recursion reached");
		return 0;
	}
	ContainerWalkStep step(CONTAINER_WALK_HASH, _p);
	if (step.is_cycle()) {
		ERR_PRINT("Max recursion reached");
		return 0;
	}
	uint32_t h = hash_murmur3_one_32(Variant::ARRAY);
	p_recursion_count++;
	for (const Variant &element : _p->array) {
		h = hash_murmur3_one_32(element.recursive_hash(p_recursion_count), h);
	}
	return hash_fmix32(h);
}

bool Array::recursive_equal(const Array &p_array, int p_recursion_count) const {
	if (_p == p_array._p) {
		return true;
	}
	const Vector<Variant> &a1 = _p->array;
	const Vector<Variant> &a2 = p_array._p->array;
	const int size = a1.size();
	if (size != a2.size()) {
		return false;
	}
	if (p_recursion_count > MAX_RECURSION) {
		ERR_PRINT("Max recursion reached");
		return false;
	}
	// The same pair met again on the way down: the walk would never end, so, as past the depth limit,
	// the two count as unequal; hashing stops there too, and unequal keys may share a hash.
	ContainerWalkStep step(CONTAINER_WALK_EQUAL, _p, p_array._p);
	if (step.is_cycle()) {
		ERR_PRINT("Max recursion reached");
		return false;
	}
	p_recursion_count++;
	for (int i = 0; i < size; i++) {
		if (!a1[i].hash_compare(a2[i], p_recursion_count)) {
			return false;
		}
	}
	return true;
}

// Typing.

void Array::set_typed(uint32_t p_type, const StringName &p_class_name, const Variant &p_script) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	ERR_FAIL_COND_MSG(_p->array.size() > 0, "Type can only be set when array is empty.");
	ERR_FAIL_COND_MSG(_p->refcount.get() > 1, "Type can only be set when array has no more than one user.");
	ERR_FAIL_COND_MSG(_p->typed.type != Variant::NIL, "Type can only be set once.");
	ERR_FAIL_COND_MSG(p_class_name != StringName() && p_type != Variant::OBJECT, "Class names can only be set for type OBJECT");
	(void)p_script;
	_p->typed.type = Variant::Type(p_type);
	_p->typed.class_name = p_class_name;
	_p->typed.where = "TypedArray";
}

static void report_unconvertible(int p_index, Variant::Type p_from, Variant::Type p_to);

// Builds a value of p_type from p_value through the constructor table; false when it refuses.
static bool _construct_element(Variant::Type p_type, const Variant &p_value, Variant &r_result) {
	const Variant *args[1] = { &p_value };
	Callable::CallError error;
	Variant::construct(p_type, r_result, args, 1, error);
	return error.error == Callable::CallError::CALL_OK;
}

bool Array::_assign(const Array &p_array) {
	ERR_FAIL_COND_V_MSG(_p->read_only, false, "Array is in read-only state.");
	const ContainerTypeValidate &typed = _p->typed;
	const ContainerTypeValidate &source_typed = p_array._p->typed;

	if (typed.type == Variant::OBJECT) {
		if (source_typed.type == Variant::NIL) {
			for (const Variant &element : p_array._p->array) {
				if (!typed.validate(element, "assign")) {
					return false;
				}
			}
			_p->array = p_array._p->array;
			return true;
		}
		if (source_typed.type == Variant::OBJECT && typed.is_compatible_source(source_typed)) {
			_ref(p_array);
			return true;
		}
		ERR_FAIL_V_MSG(false, "Assignment of arrays of incompatible types.");
	}
	if (typed.type == source_typed.type) {
		_ref(p_array);
		return true;
	}
	if (typed.type == Variant::NIL) {
		_p->array = p_array._p->array;
		return true;
	}
	if (source_typed.type != Variant::NIL) {
		ERR_FAIL_V_MSG(false, "Assignment of arrays of incompatible types.");
	}

	// An untyped source into a typed, non-object array: each element converted to the type.
	const Vector<Variant> &source = p_array._p->array;
	Vector<Variant> converted;
	if (converted.resize(source.size()) != OK) {
		return false;
	}
	Variant *w = converted.ptrw();
	for (int i = 0; i < source.size(); i++) {
		const Variant &value = source[i];
		const Variant::Type value_type = value.get_type();
		if (value_type == typed.type) {
			w[i] = value;
			continue;
		}
		if (value_type == Variant::NIL || !Variant::can_convert_strict(value_type, typed.type) || !_construct_element(typed.type, value, w[i])) {
			report_unconvertible(i, value_type, typed.type);
			return false;
		}
	}
	_p->array = converted;
	return true;
}

// Reported as _assign's own failure: the report names the function that gave up.
static void report_unconvertible(int p_index, Variant::Type p_from, Variant::Type p_to) {
	print_error_report_message("_assign", __FILE__, __LINE__, "Method/function failed. Returning: false", "Unable to convert array index " + itos(p_index) + " from '" + Variant::get_type_name(p_from) + "' to '" + Variant::get_type_name(p_to) + "'.");
}

bool Array::is_typed() const {
	return _p->typed.type != Variant::NIL;
}

uint32_t Array::get_typed_builtin() const {
	return _p->typed.type;
}

StringName Array::get_typed_class_name() const {
	return _p->typed.class_name;
}

// Read-only state.

void Array::make_read_only() {
	if (!_p->read_only) {
		_p->read_only = memnew(Variant);
	}
}

bool Array::is_read_only() const {
	return _p->read_only != nullptr;
}

// Handles.

Array &Array::operator=(const Array &p_from) {
	_ref(p_from);
	return *this;
}

Array::Array() {
	_p = memnew(ArrayShared);
}

Array::Array(const Array &p_from) {
	_ref(p_from);
	// A source block that was being destroyed is not shared; this handle starts empty instead.
	if (!_p) {
		_p = memnew(ArrayShared);
	}
}

Array::Array(const Array &p_from, uint32_t p_type, const StringName &p_class_name, const Variant &p_script) {
	_p = memnew(ArrayShared);
	set_typed(p_type, p_class_name, p_script);
	_assign(p_from);
}

Array::~Array() {
	_unref();
}
