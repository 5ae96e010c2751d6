#include "core/variant/variant_construct.h"

#include "core/object/object.h"
#include "core/object/property_info.h"

// The table, its queries, the families that are not plain templates, and the registration list
// of the 139 constructors of the 35 value types. Registration order decides which constructor
// `Variant::construct` picks among those whose declared types accept the given values.

static LocalVector<ConstructorRecord> construct_data[Variant::VARIANT_MAX];

void add_constructor_record(Variant::Type p_type, const ConstructorRecord &p_record) {
	construct_data[p_type].push_back(p_record);
}

bool construct_argument_accepted(Variant::Type p_given, Variant::Type p_declared) {
	if (p_given == p_declared || p_declared == Variant::NIL) {
		return true;
	}
	if (p_given == Variant::NIL) {
		return p_declared == Variant::OBJECT;
	}
	return Variant::can_convert_strict(p_given, p_declared);
}

void check_construct_arguments(const Variant **p_args, const Variant::Type *p_declared, int p_count, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	for (int i = p_count - 1; i >= 0; i--) {
		if (!construct_argument_accepted(p_args[i]->get_type(), p_declared[i])) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
			r_error.argument = i;
			r_error.expected = p_declared[i];
		}
	}
}

namespace {
struct StringNameFrom {
	static StringName build(const StringName &p_v) { return p_v; }
	static StringName build(const String &p_v) { return StringName(p_v); }
};

struct NodePathFrom {
	static NodePath build(const NodePath &p_v) { return p_v; }
	static NodePath build(const String &p_v) { return NodePath(p_v); }
};

// Nil: always nil; its "from" takes any value and drops it.
struct NilConstructor {
	static void construct(Variant &r_base, const Variant **, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		r_base = Variant();
	}
	static void validated_construct(Variant *r_base, const Variant **) { *r_base = Variant(); }
	static void ptr_construct(void *, const void **) {}
	static Variant::Type get_argument_type(int) { return Variant::NIL; }
	static Variant::Type get_base_type() { return Variant::NIL; }
};
template <int N>
struct NilConstructorN : NilConstructor {
	static int get_argument_count() { return N; }
};

// Object values: the null object, a copy of an object value, or from nil the null object. A
// value of any other type for the nil-declared parameter is refused: it names no object.
struct ObjectDefault {
	static void construct(Variant &r_base, const Variant **, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		r_base = Variant(static_cast<const Object *>(nullptr));
	}
	static void validated_construct(Variant *r_base, const Variant **) { *r_base = Variant(static_cast<const Object *>(nullptr)); }
	static void ptr_construct(void *r_base, const void **) { *static_cast<Object **>(r_base) = nullptr; }
	static Variant::Type get_argument_type(int) { return Variant::NIL; }
	static int get_argument_count() { return 0; }
	static Variant::Type get_base_type() { return Variant::OBJECT; }
};

template <Variant::Type DECLARED>
struct ObjectFrom {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		const Variant::Type given = p_args[0]->get_type();
		if (given != Variant::OBJECT && given != Variant::NIL) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
			r_error.argument = 0;
			r_error.expected = Variant::OBJECT;
			return;
		}
		r_error.error = Callable::CallError::CALL_OK;
		validated_construct(&r_base, p_args);
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		if (p_args[0]->get_type() == Variant::OBJECT) {
			const Variant copy = *p_args[0];
			*r_base = copy;
		} else {
			*r_base = Variant(static_cast<const Object *>(nullptr));
		}
	}
	static void ptr_construct(void *r_base, const void **p_args) {
		*static_cast<const void **>(r_base) = DECLARED == Variant::OBJECT ? p_args[0] : nullptr;
	}
	static Variant::Type get_argument_type(int) { return DECLARED; }
	static int get_argument_count() { return 1; }
	static Variant::Type get_base_type() { return Variant::OBJECT; }
};

// Callable(object, method) and Signal(object, signal): the object argument gives its id as
// stored (not looked up); nil gives id 0. A wrong type returns at once, result untouched.
template <typename T>
struct ObjectAndName {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		const Variant::Type object_type = p_args[0]->get_type();
		if (object_type != Variant::OBJECT && object_type != Variant::NIL) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
			r_error.argument = 0;
			r_error.expected = Variant::OBJECT;
			return;
		}
		const Variant::Type name_type = p_args[1]->get_type();
		if (name_type != Variant::STRING_NAME && name_type != Variant::STRING) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
			r_error.argument = 1;
			r_error.expected = Variant::STRING_NAME;
			return;
		}
		const ObjectID id = object_type == Variant::OBJECT ? VariantInternal::object_id(p_args[0]) : ObjectID();
		const StringName name = name_type == Variant::STRING_NAME ? variant_payload<StringName>(*p_args[1]) : StringName(variant_payload<String>(*p_args[1]));
		ConstructResult<T>::store(r_base, T(id, name));
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		ConstructResult<T>::store(*r_base, T(VariantInternal::object_id(p_args[0]), variant_payload<StringName>(*p_args[1])));
	}
	// The object-and-name constructors refuse a null object (and Callable an empty name).
	static void ptr_construct(void *r_base, const void **p_args) {
		new (r_base) T(static_cast<const Object *>(p_args[0]), *static_cast<const StringName *>(p_args[1]));
	}
	static Variant::Type get_argument_type(int p_arg) { return p_arg == 0 ? Variant::OBJECT : Variant::STRING_NAME; }
	static int get_argument_count() { return 2; }
	static Variant::Type get_base_type() { return VariantAccess<T>::TYPE; }
};

template <typename E>
Variant packed_element(const E &p_e) {
	return Variant(p_e);
}
// Bytes zero-extend; 32-bit floats widen.
Variant packed_element(const uint8_t &p_e) {
	return Variant(int64_t(p_e));
}
Variant packed_element(const int32_t &p_e) {
	return Variant(int64_t(p_e));
}
Variant packed_element(const float &p_e) {
	return Variant(double(p_e));
}

// Array(from: packed array): a new array of values of the element types.
template <typename E>
struct ArrayFromPacked {
	typedef Vector<E> P;
	static Array build(const P &p_from) {
		Array r;
		const int n = p_from.size();
		r.resize(n);
		const E *src = p_from.ptr();
		for (int i = 0; i < n; i++) {
			r.set(i, packed_element(src[i]));
		}
		return r;
	}
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		if (p_args[0]->get_type() != VariantAccess<P>::TYPE) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
			r_error.argument = 0;
			r_error.expected = VariantAccess<P>::TYPE;
			return;
		}
		validated_construct(&r_base, p_args);
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) { *r_base = Variant(build(variant_payload<P>(*p_args[0]))); }
	static void ptr_construct(void *r_base, const void **p_args) { new (r_base) Array(build(*static_cast<const P *>(p_args[0]))); }
	static Variant::Type get_argument_type(int) { return VariantAccess<P>::TYPE; }
	static int get_argument_count() { return 1; }
	static Variant::Type get_base_type() { return Variant::ARRAY; }
};

template <typename E>
E array_element(const Variant &p_v) {
	return p_v.operator E();
}
template <>
String array_element<String>(const Variant &p_v) {
	return p_v.stringify(0);
}

// Packed array from an Array: each element converted, a failed conversion giving its fallback.
template <typename E>
struct PackedFromArray {
	typedef Vector<E> P;
	static P build(const Array &p_from) {
		P r;
		const int n = p_from.size();
		r.resize(n);
		E *w = r.ptrw();
		for (int i = 0; i < n; i++) {
			w[i] = array_element<E>(p_from[i]);
		}
		return r;
	}
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		if (p_args[0]->get_type() != Variant::ARRAY) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
			r_error.argument = 0;
			r_error.expected = Variant::ARRAY;
			return;
		}
		validated_construct(&r_base, p_args);
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) { *r_base = Variant(build(variant_payload<Array>(*p_args[0]))); }
	static void ptr_construct(void *r_base, const void **p_args) { new (r_base) P(build(*static_cast<const Array *>(p_args[0]))); }
	static Variant::Type get_argument_type(int) { return Variant::ARRAY; }
	static int get_argument_count() { return 1; }
	static Variant::Type get_base_type() { return VariantAccess<P>::TYPE; }
};

template <typename E>
void add_packed() {
	add_default_constructor<Vector<E>>();
	add_copy_constructor<Vector<E>>();
	add_constructor<PackedFromArray<E>>({ "from" });
}

} // namespace

void Variant::register_variant_constructors() {
	// Registration runs once; the lists only grow.
	if (construct_data[NIL].size() > 0) {
		return;
	}
	add_constructor<NilConstructorN<0>>(Vector<String>());
	add_constructor<NilConstructorN<1>>({ "from" });

	// bool to Color (variant_construct_math.cpp).
	register_math_constructors();

	add_default_constructor<StringName>();
	add_constructor<TemplateConstructor<StringName, StringNameFrom, StringName>>({ "from" });
	add_constructor<TemplateConstructor<StringName, StringNameFrom, String>>({ "from" });

	add_default_constructor<NodePath>();
	add_constructor<TemplateConstructor<NodePath, NodePathFrom, NodePath>>({ "from" });
	add_constructor<TemplateConstructor<NodePath, NodePathFrom, String>>({ "from" });

	add_default_constructor<::RID>();
	add_copy_constructor<::RID>();

	add_constructor<ObjectDefault>(Vector<String>());
	add_constructor<ObjectFrom<Variant::OBJECT>>({ "from" });
	add_constructor<ObjectFrom<Variant::NIL>>({ "from" });

	add_default_constructor<Callable>();
	add_copy_constructor<Callable>();
	add_constructor<ObjectAndName<Callable>>({ "object", "method" });

	add_default_constructor<Signal>();
	add_copy_constructor<Signal>();
	add_constructor<ObjectAndName<Signal>>({ "object", "signal" });

	add_default_constructor<Dictionary>();
	add_copy_constructor<Dictionary>();

	add_default_constructor<Array>();
	add_copy_constructor<Array>();
	add_constructor<ArrayFromPacked<uint8_t>>({ "from" });
	add_constructor<ArrayFromPacked<int32_t>>({ "from" });
	add_constructor<ArrayFromPacked<int64_t>>({ "from" });
	add_constructor<ArrayFromPacked<float>>({ "from" });
	add_constructor<ArrayFromPacked<double>>({ "from" });
	add_constructor<ArrayFromPacked<String>>({ "from" });
	add_constructor<ArrayFromPacked<Vector2>>({ "from" });
	add_constructor<ArrayFromPacked<Vector3>>({ "from" });
	add_constructor<ArrayFromPacked<Color>>({ "from" });

	add_packed<uint8_t>();
	add_packed<int32_t>();
	add_packed<int64_t>();
	add_packed<float>();
	add_packed<double>();
	add_packed<String>();
	add_packed<Vector2>();
	add_packed<Vector3>();
	add_packed<Color>();
}

// Construction and queries.

void Variant::construct(Type p_type, Variant &r_base, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	ERR_FAIL_UNSIGNED_INDEX(p_type, Variant::VARIANT_MAX);
	const LocalVector<ConstructorRecord> &records = construct_data[p_type];
	for (uint32_t i = 0; i < records.size(); i++) {
		const ConstructorRecord &record = records[i];
		if (record.argument_count != p_argcount) {
			continue;
		}
		bool accepted = true;
		for (int j = 0; j < p_argcount && accepted; j++) {
			accepted = construct_argument_accepted(p_args[j]->get_type(), record.get_argument_type(j));
		}
		if (accepted) {
			record.construct(r_base, p_args, r_error);
			return;
		}
	}
	r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
}

void construct_by_index(Variant::Type p_type, int p_constructor, Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
	ERR_FAIL_UNSIGNED_INDEX(p_type, Variant::VARIANT_MAX);
	ERR_FAIL_INDEX(p_constructor, (int)construct_data[p_type].size());
	construct_data[p_type][p_constructor].construct(r_base, p_args, r_error);
}

int Variant::get_constructor_count(Type p_type) {
	ERR_FAIL_UNSIGNED_INDEX_V(p_type, Variant::VARIANT_MAX, -1);
	return int(construct_data[p_type].size());
}

Variant::ValidatedConstructor Variant::get_validated_constructor(Type p_type, int p_constructor) {
	ERR_FAIL_UNSIGNED_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), nullptr);
	return construct_data[p_type][p_constructor].validated_construct;
}

Variant::PtrConstructor Variant::get_ptr_constructor(Type p_type, int p_constructor) {
	ERR_FAIL_UNSIGNED_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), nullptr);
	return construct_data[p_type][p_constructor].ptr_construct;
}

int Variant::get_constructor_argument_count(Type p_type, int p_constructor) {
	ERR_FAIL_UNSIGNED_INDEX_V(p_type, Variant::VARIANT_MAX, -1);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), -1);
	return construct_data[p_type][p_constructor].argument_count;
}

Variant::Type Variant::get_constructor_argument_type(Type p_type, int p_constructor, int p_argument) {
	ERR_FAIL_UNSIGNED_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::VARIANT_MAX);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), Variant::VARIANT_MAX);
	return construct_data[p_type][p_constructor].get_argument_type(p_argument);
}

String Variant::get_constructor_argument_name(Type p_type, int p_constructor, int p_argument) {
	ERR_FAIL_UNSIGNED_INDEX_V(p_type, Variant::VARIANT_MAX, String());
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), String());
	// The argument index is checked too: a bad one is reported rather than read out of bounds.
	const Vector<String> &names = construct_data[p_type][p_constructor].arg_names;
	ERR_FAIL_INDEX_V(p_argument, names.size(), String());
	return names[p_argument];
}

void Variant::get_constructor_list(Type p_type, List<MethodInfo> *r_list) {
	ERR_FAIL_UNSIGNED_INDEX(p_type, Variant::VARIANT_MAX);
	const String type_name = get_type_name(p_type);
	const LocalVector<ConstructorRecord> &records = construct_data[p_type];
	for (uint32_t i = 0; i < records.size(); i++) {
		MethodInfo info;
		info.name = type_name;
		info.return_val = PropertyInfo(p_type, String());
		info.return_val.usage = 6;
		info.flags = 1;
		info.id = 0;
		for (int j = 0; j < records[i].argument_count; j++) {
			PropertyInfo arg(records[i].get_argument_type(j), records[i].arg_names[j]);
			arg.usage = 6;
			info.arguments.push_back(arg);
		}
		r_list->push_back(info);
	}
}
