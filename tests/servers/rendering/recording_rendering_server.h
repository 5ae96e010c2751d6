#pragma once

// A rendering server that only records: every pure virtual operation of the table appends its
// name and arguments (as Variants, where a script could see them) to `calls` and answers with
// the result set for its name in `results`, or a new RID for an operation that returns one,
// or the type's default. The base's own bodies (wrappers, packing, builders) run for real on
// top of it.

#include "servers/rendering/rendering_server.h"

#include <string>
#include <type_traits>
#include <vector>

class RecordingRenderingServer : public RenderingServer {
public:
	struct Call {
		std::string name;
		Array arguments;
	};

	mutable std::vector<Call> calls;
	Dictionary results;

	// The calls made to the operation p_name, oldest first.
	std::vector<Call> calls_to(const std::string &p_name) const {
		std::vector<Call> found;
		for (const Call &call : calls) {
			if (call.name == p_name) {
				found.push_back(call);
			}
		}
		return found;
	}

	template <typename T>
	static Variant recorded(const T &p_value) {
		if constexpr (std::is_pointer<T>::value || std::is_function<T>::value) {
			return Variant();
		} else if constexpr (std::is_enum<T>::value) {
			return Variant(int64_t(p_value));
		} else if constexpr (std::is_same<T, SurfaceData>::value) {
			return _surf_to_dict(p_value);
		} else if constexpr (std::is_constructible<Variant, const T &>::value) {
			return Variant(p_value);
		} else {
			return Variant();
		}
	}
	template <typename T>
	static Variant recorded(const Vector<T> &p_values) {
		if constexpr (std::is_constructible<Variant, const Vector<T> &>::value) {
			return Variant(p_values);
		} else {
			Array array;
			for (const T &value : p_values) {
				array.push_back(recorded(value));
			}
			return array;
		}
	}
	template <typename T>
	static Variant recorded(const Ref<T> &p_value) {
		return Variant(static_cast<const Object *>(p_value.ptr()));
	}

private:
	mutable uint64_t next_rid = 1;

	template <typename R>
	R answer(const char *p_name) const {
		if constexpr (std::is_void<R>::value) {
			return;
		} else {
			if (results.has(p_name)) {
				return from_variant<R>(results[p_name]);
			}
			if constexpr (std::is_same<R, RID>::value) {
				return RID::from_uint64(next_rid++);
			} else {
				return R();
			}
		}
	}

	template <typename R>
	static R from_variant(const Variant &p_value) {
		if constexpr (std::is_enum<R>::value) {
			return R(int64_t(p_value));
		} else if constexpr (std::is_same<R, SurfaceData>::value) {
			return _dict_to_surf(p_value);
		} else if constexpr (std::is_same<R, Ref<Image>>::value) {
			return Ref<Image>(Object::cast_to<Image>(p_value.get_validated_object()));
		} else if constexpr (std::is_same<R, Vector<Ref<Image>>>::value) {
			Array array = p_value;
			R images;
			for (int i = 0; i < array.size(); i++) {
				images.push_back(from_variant<Ref<Image>>(array[i]));
			}
			return images;
		} else if constexpr (std::is_same<R, Vector<ObjectID>>::value) {
			Array array = p_value;
			R ids;
			for (int i = 0; i < array.size(); i++) {
				ids.push_back(ObjectID(uint64_t(int64_t(array[i]))));
			}
			return ids;
		} else if constexpr (std::is_convertible<Variant, R>::value) {
			return R(p_value);
		} else {
			return R();
		}
	}

	template <typename R>
	R record(const char *p_name, std::initializer_list<Variant> p_arguments) const {
		Call call;
		call.name = p_name;
		for (const Variant &argument : p_arguments) {
			call.arguments.push_back(argument);
		}
		calls.push_back(call);
		return answer<R>(p_name);
	}

public:
#define RS_FAKE_PARAM(m_type, m_name, m_def) m_type p_##m_name
#define RS_FAKE_ARG(m_type, m_name, m_def) recorded(p_##m_name)
#define RS_FAKE_ROW(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) \
	RS_WHEN_PURE(m_kind)                                                               \
	(m_result m_name(RS_LIST(m_count, RS_FAKE_PARAM, m_args)) RS_CONST_##m_const override { return record<m_result>(#m_name, { RS_LIST(m_count, RS_FAKE_ARG, m_args) }); })
	RS_OPS(RS_FAKE_ROW)
#undef RS_FAKE_ROW
#undef RS_FAKE_ARG
#undef RS_FAKE_PARAM
};
