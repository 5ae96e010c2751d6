#pragma once

// Scriptable virtuals: operations of an engine class that a script attached to the object, or
// the native extension class the object belongs to, may implement.
//
// A class declares each one with QZVIRTUAL (optional) or QZVIRTUAL_REQUIRED, giving the
// script-side name (the engine-side name with a leading underscore) and the signature:
//
//     QZVIRTUAL_REQUIRED(_get_name, String());
//     QZVIRTUAL(_process, bool(double));
//
// which gives the class a per-object cache record, the caller `_qzvirtual__get_name_call(r_ret)`
// (the arguments, then the result variable when the signature has one) and the implemented-query
// `_qzvirtual__get_name_overridden()`. The caller tries, in order: the script instance (every
// call: scripts may be attached or replaced at any time), the extension's function (asked for once
// per object and cached), then for a required operation one error report per process. It returns
// true and writes the result only when an implementation ran. The binding routine declares each
// virtual to the class database with QZVIRTUAL_BIND.
//
// The cache record is published atomically: the first call may come from several threads at once,
// and exactly one of them asks the extension while the others wait for its answer.

#include "core/extension/native_extension.h"
#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/script_language.h"
#include "core/templates/ref.h"
#include "core/variant/binder_common.h"

#include <atomic>
#include <type_traits>

// One scriptable virtual of one object.
struct VirtualCallCache {
	StringName name; // Script-side name, interned once with the object.

	explicit VirtualCallCache(const char *p_name)
		: name(p_name) {}

	bool is_looked_up() const { return state.load(std::memory_order_acquire) == LOOKED_UP; }

	// The extension's function, asking the class record on first use; null when the object has no
	// extension class or the extension does not implement the virtual.
	_FORCE_INLINE_ ExtensionVirtualCall get_function(const ExtensionClassRecord *p_class, const char *p_name) {
		if (state.load(std::memory_order_acquire) == LOOKED_UP) {
			return function.load(std::memory_order_relaxed);
		}
		if (!p_class) {
			return nullptr;
		}
		return _look_up(p_class, p_name);
	}

private:
	enum : uint8_t {
		NOT_LOOKED_UP,
		LOOKING_UP,
		LOOKED_UP,
	};
	std::atomic<uint8_t> state{ NOT_LOOKED_UP };
	std::atomic<ExtensionVirtualCall> function{ nullptr };

	ExtensionVirtualCall _look_up(const ExtensionClassRecord *p_class, const char *p_name);
};

// Where a virtual is declared, for its report; one per class and operation, shared by every
// object of the class and its derived classes.
struct VirtualCallSite {
	const char *name;	// Script-side name.
	const char *caller; // "_qzvirtual_" + name + "_call".
	const char *file;
	int line;
	bool required;
	std::atomic<bool> report_pending{ true };
};

// Reports an unimplemented required virtual once per process and site.
void script_virtual_report_missing(VirtualCallSite &p_site, const Object *p_object, const ExtensionClassRecord *p_class);

// How one declared type crosses to a script (as a Variant) and to an extension (as a slot that an
// argument pointer points at, or that the extension writes as the result).
template <typename T, typename = void>
struct VirtualType {
	// Values: String, StringName, Variant, Array, Dictionary, packed arrays, math types.
	typedef T Slot;
	static Variant to_variant(const T &p_value) { return Variant(p_value); }
	static Slot to_slot(const T &p_value) { return p_value; }
	static T from_variant(const Variant &p_value) { return VariantCaster<T>::cast(p_value); }
	static T from_slot(Slot &p_slot) { return p_slot; }
	static PropertyInfo describe() { return GetTypeInfo<T>::get_class_info(); }
};

template <>
struct VirtualType<bool> {
	typedef uint8_t Slot;
	static Variant to_variant(bool p_value) { return Variant(p_value); }
	static Slot to_slot(bool p_value) { return p_value ? 1 : 0; }
	static bool from_variant(const Variant &p_value) { return p_value.booleanize(); }
	static bool from_slot(Slot p_slot) { return p_slot != 0; }
	static PropertyInfo describe() { return GetTypeInfo<bool>::get_class_info(); }
};

// Integers and enumerations travel as 64-bit signed integers; a narrower result keeps the low bits.
template <typename T>
struct VirtualType<T, std::enable_if_t<std::is_enum<T>::value || (std::is_integral<T>::value && !std::is_same<T, bool>::value)>> {
	typedef int64_t Slot;
	static Variant to_variant(T p_value) { return Variant(int64_t(p_value)); }
	static Slot to_slot(T p_value) { return int64_t(p_value); }
	static T from_variant(const Variant &p_value) { return from_slot(int64_t(p_value)); }
	static T from_slot(Slot p_slot) {
		if constexpr (std::is_enum<T>::value) {
			return T(p_slot);
		} else {
			// Unsigned narrowing is the defined way to keep the low bits.
			return T(std::make_unsigned_t<T>(uint64_t(p_slot)));
		}
	}
	static PropertyInfo describe() { return GetTypeInfo<T>::get_class_info(); }
};

// Object pointers: an object value to a script, the address to an extension; a result of another
// class reads as null.
template <typename T>
struct VirtualType<T *, std::enable_if_t<std::is_base_of<Object, std::remove_cv_t<T>>::value>> {
	typedef Object *Slot;
	static Variant to_variant(T *p_value) { return Variant(static_cast<const Object *>(p_value)); }
	static Slot to_slot(T *p_value) { return const_cast<std::remove_cv_t<T> *>(p_value); }
	static T *from_variant(const Variant &p_value) { return Object::cast_to<std::remove_cv_t<T>>(p_value.get_validated_object()); }
	static T *from_slot(Slot p_slot) { return Object::cast_to<std::remove_cv_t<T>>(p_slot); }
	static PropertyInfo describe() { return type_info_for_object("Object"); }
};

// Native addresses given to scripts as integers. A script can give back only one of these: any
// other integer taken as an address would point the engine at memory of the script's choosing.
void script_virtual_hand_out_address(const void *p_address);
void *script_virtual_take_address(uint64_t p_address);

// The hint text that names a native pointer's pointee as the native side declares it.
template <typename T>
struct VirtualPointee {
	static const char *name() { return "void"; }
};
template <>
struct VirtualPointee<const void> {
	static const char *name() { return "const void"; }
};

// Native pointers travel as addresses; a script sees an int.
template <typename T>
struct VirtualType<T *, std::enable_if_t<!std::is_base_of<Object, std::remove_cv_t<T>>::value>> {
	typedef T *Slot;
	static Variant to_variant(T *p_value) {
		script_virtual_hand_out_address(p_value);
		return Variant(int64_t(uintptr_t(p_value)));
	}
	static Slot to_slot(T *p_value) { return p_value; }
	static T *from_variant(const Variant &p_value) { return static_cast<T *>(script_virtual_take_address(uint64_t(p_value))); }
	static T *from_slot(Slot p_slot) { return p_slot; }
	static PropertyInfo describe() { return PropertyInfo(Variant::INT, String(), PROPERTY_HINT_INT_IS_POINTER, VirtualPointee<T>::name()); }
};

// Counted references: the slot is itself a held reference, so the count is raised for the call
// and dropped after it; a result the extension writes is taken over as it is.
template <typename T>
struct VirtualType<Ref<T>> {
	typedef Ref<T> Slot;
	static Variant to_variant(const Ref<T> &p_value) { return VariantWrapper<Ref<T>>::wrap(p_value); }
	static Slot to_slot(const Ref<T> &p_value) { return p_value; }
	static Ref<T> from_variant(const Variant &p_value) { return VariantCaster<Ref<T>>::cast(p_value); }
	static Ref<T> from_slot(Slot &p_slot) { return p_slot; }
	static PropertyInfo describe() { return GetTypeInfo<Ref<T>>::get_class_info(); }
};

template <typename T>
using virtual_base_t = std::remove_cv_t<std::remove_reference_t<T>>;

template <typename Signature>
struct ScriptVirtual;

template <typename R, typename... P>
struct ScriptVirtual<R(P...)> {
	static constexpr bool HAS_RESULT = !std::is_void<R>::value;
	static constexpr int ARG_COUNT = int(sizeof...(P));

	// The caller. C is the declaring class, so that its view of the object's script and extension
	// is the one used.
	template <typename C, typename... Out>
	static bool call(const C *p_object, VirtualCallCache &p_cache, VirtualCallSite &p_site, const P &...p_args, Out &...r_ret) {
		static_assert(sizeof...(Out) == (HAS_RESULT ? 1 : 0), "a virtual with a result takes the result variable last");
		ScriptInstance *script = p_object->get_script_instance();
		if (script && _call_script(script, p_cache, p_args..., r_ret...)) {
			return true;
		}
		ExtensionVirtualCall function = p_cache.get_function(p_object->get_extension_class(), p_site.name);
		if (function) {
			_call_extension(function, p_object->get_extension_instance(), p_args..., r_ret...);
			return true;
		}
		if (p_site.required && p_site.report_pending.load(std::memory_order_relaxed)) {
			script_virtual_report_missing(p_site, p_object, p_object->get_extension_class());
		}
		return false;
	}

	template <typename C>
	static bool is_overridden(const C *p_object, VirtualCallCache &p_cache, const VirtualCallSite &p_site) {
		ScriptInstance *script = p_object->get_script_instance();
		if (script) {
			return script->has_method(p_cache.name);
		}
		return p_cache.get_function(p_object->get_extension_class(), p_site.name) != nullptr;
	}

	static MethodInfo method_info(const char *p_name, bool p_const) {
		MethodInfo info(p_name);
		info.flags = METHOD_FLAG_VIRTUAL | (p_const ? uint32_t(METHOD_FLAG_CONST) : 0u);
		if constexpr (HAS_RESULT) {
			info.return_val = VirtualType<virtual_base_t<R>>::describe();
		}
		(info.arguments.push_back(VirtualType<virtual_base_t<P>>::describe()), ...);
		return info;
	}

private:
	template <typename... Out>
	static bool _call_script(ScriptInstance *p_script, const VirtualCallCache &p_cache, const P &...p_args, Out &...r_ret) {
		Variant args[ARG_COUNT + 1] = { VirtualType<virtual_base_t<P>>::to_variant(p_args)..., Variant() }; // +1 keeps the array non-empty.
		const Variant *argptrs[ARG_COUNT + 1];
		for (int i = 0; i < ARG_COUNT; i++) {
			argptrs[i] = &args[i];
		}
		Callable::CallError error;
		error.error = Callable::CallError::CALL_OK;
		error.argument = 0;
		Variant ret = p_script->callp(p_cache.name, ARG_COUNT ? argptrs : nullptr, ARG_COUNT, error);
		if (error.error != Callable::CallError::CALL_OK) {
			return false;
		}
		((r_ret = VirtualType<virtual_base_t<R>>::from_variant(ret)), ...);
		return true;
	}

	template <typename... Out>
	static void _call_extension(ExtensionVirtualCall p_function, void *p_instance, const P &...p_args, Out &...r_ret) {
		// The slots are the inner call's parameters, so they live until the extension returns.
		_call_with_slots(p_function, p_instance, typename VirtualType<virtual_base_t<P>>::Slot(VirtualType<virtual_base_t<P>>::to_slot(p_args))..., r_ret...);
	}

	template <typename... Out>
	static void _call_with_slots(ExtensionVirtualCall p_function, void *p_instance, typename VirtualType<virtual_base_t<P>>::Slot... p_slots, Out &...r_ret) {
		const void *argptrs[ARG_COUNT + 1] = { &p_slots..., nullptr };
		if constexpr (HAS_RESULT) {
			typedef VirtualType<virtual_base_t<R>> ResultType;
			typename ResultType::Slot slot{};
			p_function(p_instance, ARG_COUNT ? argptrs : nullptr, &slot);
			((r_ret = ResultType::from_slot(slot)), ...);
		} else {
			p_function(p_instance, ARG_COUNT ? argptrs : nullptr, nullptr);
		}
	}
};

#define QZVIRTUAL_DECLARE(m_name, m_signature, m_required)                                                          \
	mutable VirtualCallCache _qzvirtual_##m_name{ #m_name };                                                         \
	static VirtualCallSite &_qzvirtual_##m_name##_site() {                                                           \
		static VirtualCallSite site{ #m_name, "_qzvirtual_" #m_name "_call", __FILE__, __LINE__, m_required };       \
		return site;                                                                                                 \
	}                                                                                                                \
	template <typename... Args>                                                                                      \
	bool _qzvirtual_##m_name##_call(Args &&...p_args) const {                                                        \
		return ScriptVirtual<m_signature>::call(this, _qzvirtual_##m_name, _qzvirtual_##m_name##_site(), p_args...); \
	}                                                                                                                \
	bool _qzvirtual_##m_name##_overridden() const {                                                                  \
		return ScriptVirtual<m_signature>::is_overridden(this, _qzvirtual_##m_name, _qzvirtual_##m_name##_site());   \
	}                                                                                                                \
	static MethodInfo _qzvirtual_##m_name##_info(bool p_const) {                                                     \
		return ScriptVirtual<m_signature>::method_info(#m_name, p_const);                                            \
	}

// A virtual that may stay unimplemented: the caller then does nothing, silently.
#define QZVIRTUAL(m_name, m_signature) QZVIRTUAL_DECLARE(m_name, m_signature, false)
// A virtual that scripts or extensions must implement: the first unimplemented call in the
// process is reported.
#define QZVIRTUAL_REQUIRED(m_name, m_signature) QZVIRTUAL_DECLARE(m_name, m_signature, true)

// Declares a virtual to the class database from the class's binding routine; m_const marks
// operations that do not change the object. The argument names follow.
#define QZVIRTUAL_BIND(m_name, m_const, ...) \
	::ClassDB::add_virtual_method(get_class_static(), _qzvirtual_##m_name##_info(m_const), true, Vector<String>{ __VA_ARGS__ })
