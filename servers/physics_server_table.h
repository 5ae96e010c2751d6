#pragma once

// Machinery of the physics servers' operation tables. Each server interface lists its operations
// once, as rows of an X-macro table, and everything that has one entry per operation (the pure
// virtual declarations, the script bindings, the thread wrappers, the tests' recording fake) is
// expanded from those rows, so that none of them can drift from the others.
//
// A row reads OP(kind, R, name, qual, reg, pos, script, defs, args):
//   kind    how the thread wrapper routes the call: DIRECT (on the calling thread), QUEUE (pushed,
//           the caller goes on), RESULT (pushed, the caller waits for the answer), SYNC (pushed,
//           the caller waits for completion), MAIN (main thread only), LIFE (the frame protocol),
//           BASE (implemented by the interface itself and never overridden);
//   R       the result type, void for none;  name  the C++ name;  qual  const or empty;
//   reg     YES when scripts see the operation, NO otherwise;  pos  its registration position;
//   script  its script name when that differs from name, else "";
//   defs    the defaults of the trailing arguments, written (, a, b) or ();
//   args    (n, (T1, name1), ..., (Tn, namen)): the typed, named arguments.

#include "core/object/object_id.h"
#include "core/templates/hash_set.h"
#include "core/templates/hashfuncs.h"
#include "core/templates/rid.h"

// Hashes the ids that the physics records keep in exclusion sets.
struct PhysicsIdHasher {
	static _FORCE_INLINE_ uint32_t hash(const RID &p_rid) { return hash_one_uint64(p_rid.get_id()); }
	static _FORCE_INLINE_ uint32_t hash(const ObjectID &p_id) { return hash_one_uint64(uint64_t(p_id)); }
};

#define PHYS_CAT(m_a, m_b) PHYS_CAT_I(m_a, m_b)
#define PHYS_CAT_I(m_a, m_b) m_a##m_b
#define PHYS_STRIP(...) __VA_ARGS__
#define PHYS_COMMA() ,
#define PHYS_NOTHING()

// PHYS_EACH_n(M, S, (T, n), ...): M(T, n) for each argument, S() between two of them.
#define PHYS_EACH_0(M, S, ...)
#define PHYS_EACH_1(M, S, a) M a
#define PHYS_EACH_2(M, S, a, ...) M a S() PHYS_EACH_1(M, S, __VA_ARGS__)
#define PHYS_EACH_3(M, S, a, ...) M a S() PHYS_EACH_2(M, S, __VA_ARGS__)
#define PHYS_EACH_4(M, S, a, ...) M a S() PHYS_EACH_3(M, S, __VA_ARGS__)
#define PHYS_EACH_5(M, S, a, ...) M a S() PHYS_EACH_4(M, S, __VA_ARGS__)
#define PHYS_EACH_6(M, S, a, ...) M a S() PHYS_EACH_5(M, S, __VA_ARGS__)
#define PHYS_EACH_7(M, S, a, ...) M a S() PHYS_EACH_6(M, S, __VA_ARGS__)
#define PHYS_EACH_8(M, S, a, ...) M a S() PHYS_EACH_7(M, S, __VA_ARGS__)
#define PHYS_EACH_9(M, S, a, ...) M a S() PHYS_EACH_8(M, S, __VA_ARGS__)

#define PHYS_EACH_ARG(M, S, args) PHYS_EACH_ARG_I(M, S, PHYS_STRIP args)
#define PHYS_EACH_ARG_I(M, S, ...) PHYS_EACH_ARG_II(M, S, __VA_ARGS__)
#define PHYS_EACH_ARG_II(M, S, n, ...) PHYS_CAT(PHYS_EACH_, n)(M, S, __VA_ARGS__)

#define PHYS_ARG_PARAM(T, n) T p_##n
#define PHYS_ARG_FORWARD(T, n) p_##n
#define PHYS_ARG_NAME(T, n) #n,
#define PHYS_ARG_TYPE(T, n) T

// "T1 p_a, T2 p_b", "p_a, p_b", "\"a\", \"b\"," and the count of an args column.
#define PHYS_PARAMS(args) PHYS_EACH_ARG(PHYS_ARG_PARAM, PHYS_COMMA, args)
#define PHYS_FORWARD(args) PHYS_EACH_ARG(PHYS_ARG_FORWARD, PHYS_COMMA, args)
#define PHYS_NAMES(args) PHYS_EACH_ARG(PHYS_ARG_NAME, PHYS_NOTHING, args)
#define PHYS_TYPES(args) PHYS_EACH_ARG(PHYS_ARG_TYPE, PHYS_COMMA, args)
#define PHYS_COUNT(args) PHYS_COUNT_I args
#define PHYS_COUNT_I(n, ...) n

// Declaration of one operation: pure, except the interface's own.
#define PHYS_PURE_DIRECT = 0
#define PHYS_PURE_QUEUE = 0
#define PHYS_PURE_RESULT = 0
#define PHYS_PURE_SYNC = 0
#define PHYS_PURE_MAIN = 0
#define PHYS_PURE_LIFE = 0
#define PHYS_PURE_BASE
#define PHYS_DECLARE(kind, R, name, qual, reg, pos, script, defs, args) \
	virtual R name(PHYS_PARAMS(args)) qual PHYS_CAT(PHYS_PURE_, kind);

// One script binding of a registered row, as { position, routine } for a table of bindings that the
// class sorts into registration order; m_class is the interface. Unregistered rows give nothing.
struct PhysicsBinding {
	int position;
	void (*bind)();
};

#define PHYS_BINDING(m_class, kind, R, name, qual, reg, pos, script, defs, args) \
	PHYS_CAT(PHYS_BINDING_, reg)(m_class, name, pos, script, defs, args)
#define PHYS_BINDING_NO(...)
#define PHYS_BINDING_YES(m_class, name, pos, script, defs, args)                                        \
	{ pos, [] {                                                                                           \
		 static const char *const names[] = { PHYS_NAMES(args) nullptr };                                 \
		 const char *script_name = (script)[0] ? (script) : #name;                                        \
		 ClassDB::bind_method(make_method_arg_names(script_name, names, PHYS_COUNT(args)), &m_class::name \
						 PHYS_STRIP defs);                                                                \
	 } },

// A registered integer constant of an enumeration of the interface, bound after the method at
// registration position `after`.
struct PhysicsConstant {
	int after;
	const char *qualified_enum;
	const char *name;
	int64_t value;
};

// Binds `p_bindings` in position order (positions 1 to p_count, each exactly once) with the
// constants after their method; constants after the last method follow it.
void physics_bind_table(const PhysicsBinding *p_bindings, int p_binding_count, const PhysicsConstant *p_constants, int p_constant_count, const char *p_class);

class Array;

typedef HashSet<RID, PhysicsIdHasher> PhysicsRIDSet;

// The exclusion lists of the query and motion objects. An element converts to RID as itself, or
// as the RID its object's "get_rid" gives; anything else is the null RID. Replacing keeps the
// first occurrence of each RID; listing gives them in that order, as an untyped Array.
void physics_replace_exclude(PhysicsRIDSet &r_set, const Array &p_list);
Array physics_list_exclude(const PhysicsRIDSet &p_set);

// Space queries: no script may ask for more results than this, so that no buffer size wraps.
constexpr int PHYSICS_MAX_QUERY_RESULTS = 65536;
// The engine promises to stay within the room it was given; a count outside [0, p_room] is
// reported and clamped before any record is read.
int physics_clamp_result_count(int p_count, int p_room);
