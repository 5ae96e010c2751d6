#pragma once

// A node that carries a named set of resources with its scene. The set is saved as one stored
// property: the names sorted, beside their resources.
//
// Invariant: every value in `resources` is a non-null reference.

#include "core/io/resource.h"
#include "scene/main/node.h"

class ResourcePreloader : public Node {
	QZCLASS(ResourcePreloader, Node);

	HashMap<StringName, Ref<Resource>> resources;

	void _set_resources(const Array &p_data);
	Array _get_resources() const;

protected:
	static void _bind_methods();

public:
	// A taken name gets the first free "<name> <n>", n counting from 2.
	void add_resource(const StringName &p_name, const Ref<Resource> &p_resource);
	void remove_resource(const StringName &p_name);
	void rename_resource(const StringName &p_from_name, const StringName &p_to_name);
	bool has_resource(const StringName &p_name) const { return resources.has(p_name); }
	// Null, with a report, for a missing name.
	Ref<Resource> get_resource(const StringName &p_name) const;
	// In insertion order.
	PackedStringArray get_resource_list() const;
};
