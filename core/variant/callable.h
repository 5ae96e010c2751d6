#pragma once

// Callable: something to call, two words wide. With a method name it is a method callable on
// the object whose id is the second word (the object is not kept alive, and is looked up again
// at every use); without one the second word is a CallableCustom pointer (a custom callable,
// shared by an atomic count) or 0 (the null callable).
//
// Signal: one signal of one object, by name and object id; every operation looks the object up.

#include "core/error_reporting/error_list.h"
#include "core/object/object_id.h"
#include "core/string/string_name.h"

#include <atomic>

class Object;
class Variant;
class Array;
class CallableCustom;

class Callable {
	StringName method;
	// An ObjectID when method is set, else a CallableCustom pointer or 0.
	uint64_t word = 0;

	_FORCE_INLINE_ CallableCustom *_custom() const { return reinterpret_cast<CallableCustom *>(uintptr_t(word)); }
	// Shares p_custom if its count is not 0; false (nothing taken) for a custom being destroyed.
	static bool _ref_custom(CallableCustom *p_custom);
	static void _unref_custom(CallableCustom *p_custom);

public:
	struct CallError {
		enum Error : int32_t {
			CALL_OK,
			CALL_ERROR_INVALID_METHOD,
			CALL_ERROR_INVALID_ARGUMENT,   // argument: index; expected: the Variant::Type needed.
			CALL_ERROR_TOO_MANY_ARGUMENTS, // argument: the count the target takes.
			CALL_ERROR_TOO_FEW_ARGUMENTS,  // argument: the count the target takes.
			CALL_ERROR_INSTANCE_IS_NULL,
			CALL_ERROR_METHOD_NOT_CONST,
		};
		Error error = Error::CALL_OK;
		int argument = 0;
		int expected = 0;
	};

private:
	// The object's own call by name; a freed object gives CALL_ERROR_INSTANCE_IS_NULL.
	void _call_method(const Variant **p_arguments, int p_argcount, Variant &r_return_value, CallError &r_call_error) const;

public:
	// Calls never report: the outcome is left in r_call_error for the caller to explain.
	void callp(const Variant **p_arguments, int p_argcount, Variant &r_return_value, CallError &r_call_error) const;
	void rpcp(int p_id, const Variant **p_arguments, int p_argcount, CallError &r_call_error) const;

	// Script-side rpc_id: the first argument is the peer id.
	void rpc_id(const Variant **p_arguments, int p_argcount, CallError &r_call_error) const;

	// Wrappers that append values to every call, or drop trailing arguments (callable_bind.h).
	Callable bindp(const Variant **p_arguments, int p_argcount) const;
	Callable unbind(int p_argcount) const;

	_FORCE_INLINE_ bool is_null() const { return method.is_empty() && word == 0; }
	_FORCE_INLINE_ bool is_custom() const { return method.is_empty() && word != 0; }
	_FORCE_INLINE_ bool is_standard() const { return !method.is_empty(); }
	bool is_valid() const;

	// Null when the object is gone.
	Object *get_object() const;
	ObjectID get_object_id() const;
	uint64_t get_object_id_raw() const;
	StringName get_method() const;
	// Reports and gives null for a callable that is not custom.
	CallableCustom *get_custom() const;

	uint32_t hash() const;

	bool operator==(const Callable &p_callable) const;
	bool operator!=(const Callable &p_callable) const { return !(*this == p_callable); }
	bool operator<(const Callable &p_callable) const;

	operator String() const;

	Callable &operator=(const Callable &p_callable);
	Callable(const Object *p_object, const StringName &p_method);
	Callable(ObjectID p_object, const StringName &p_method);
	// Adopts a new custom callable (its initial count); a custom can be adopted only once.
	Callable(CallableCustom *p_custom);
	Callable(const Callable &p_callable);
	Callable() {}
	~Callable();
};

// The base of callables that decide for themselves what a call does. Made with memnew (count 1)
// and handed to exactly one Callable constructor; copies of that Callable share it.
class CallableCustom {
	friend class Callable;
	std::atomic<uint32_t> refcount{ 1 };
	bool referenced = false;

public:
	typedef bool (*CompareEqualFunc)(const CallableCustom *p_a, const CallableCustom *p_b);
	typedef bool (*CompareLessFunc)(const CallableCustom *p_a, const CallableCustom *p_b);

	virtual uint32_t hash() const = 0;
	virtual String get_as_text() const = 0;
	// Every instance of one concrete type returns the same two functions: callables of
	// different types are told apart by them before a comparator runs.
	virtual CompareEqualFunc get_equal_function() const = 0;
	virtual CompareLessFunc get_less_function() const = 0;
	virtual StringName get_method() const;
	virtual ObjectID get_object_id() const = 0;
	virtual void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const = 0;
	virtual void rpc(int p_peer_id, const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error) const;
	// The callable that stands for this one when signal connections are compared, or null.
	virtual const Callable *get_base_callable() const;

	uint32_t get_reference_count() const { return refcount.load(std::memory_order_acquire); }

	CallableCustom() {}
	virtual ~CallableCustom() {}
};

class Signal {
	StringName name;
	uint64_t object_id = 0;

public:
	_FORCE_INLINE_ bool is_null() const { return object_id == 0 && name.is_empty(); }
	// Null when the object is gone.
	Object *get_object() const;
	ObjectID get_object_id() const;
	uint64_t get_object_id_raw() const { return object_id; }
	StringName get_name() const { return name; }

	bool operator==(const Signal &p_signal) const { return object_id == p_signal.object_id && name == p_signal.name; }
	bool operator!=(const Signal &p_signal) const { return !(*this == p_signal); }
	bool operator<(const Signal &p_signal) const;

	operator String() const;

	void emit(const Variant **p_arguments, int p_argcount) const;
	Error connect(const Callable &p_callable, uint32_t p_flags = 0);
	void disconnect(const Callable &p_callable);
	bool is_connected(const Callable &p_callable) const;
	Array get_connections() const;

	Signal(const Object *p_object, const StringName &p_name);
	Signal(ObjectID p_object, const StringName &p_name);
	Signal() {}
};
