#include "modules/qzscript/qzscript_cache.h"

#include "modules/qzscript/qzscript_analyzer.h"
#include "modules/qzscript/qzscript_parser.h"

#include "core/io/file_access.h"

QZScriptCache *QZScriptCache::singleton = nullptr;

Error QZScriptParserRef::raise_status(Status p_new_status) {
	ERR_FAIL_COND_V(parser == nullptr, ERR_INVALID_DATA);
	while (result == OK && status < p_new_status) {
		switch (status) {
			case NEW:
				status = PARSED;
				result = parser->parse(QZScriptCache::get_source_code(path), path);
				break;
			case PARSED: {
				analyzer = memnew(QZScriptAnalyzer(parser));
				status = INHERITANCE_RESOLVED;
				const Error inheritance = analyzer->resolve_inheritance();
				if (result == OK) {
					result = inheritance;
				}
			} break;
			case INHERITANCE_RESOLVED:
				status = INTERFACE_RESOLVED;
				analyzer->resolve_interface();
				if (!parser->get_errors().is_empty()) {
					result = ERR_PARSE_ERROR;
				}
				break;
			case INTERFACE_RESOLVED:
				status = BODY_RESOLVED;
				analyzer->resolve_body();
				if (!parser->get_errors().is_empty()) {
					result = ERR_PARSE_ERROR;
				}
				break;
			case BODY_RESOLVED:
				break;
		}
	}
	return result;
}

void QZScriptParserRef::release_analyzer() {
	if (analyzer) {
		memdelete(analyzer);
		analyzer = nullptr;
	}
}

QZScriptParserRef::~QZScriptParserRef() {
	memdelete_notnull(parser);
	if (analyzer) {
		memdelete(analyzer);
	}
	if (QZScriptCache::singleton) {
		MutexLock locked(QZScriptCache::singleton->lock);
		QZScriptCache::singleton->parser_refs.erase(path);
	}
}

Ref<QZScriptParserRef> QZScriptCache::get_parser_ref(const String &p_path, QZScriptParserRef::Status p_status, Error &r_error, const String &p_owner) {
	ERR_FAIL_NULL_V_MSG(singleton, Ref<QZScriptParserRef>(), "The script cache is not created.");
	MutexLock locked(singleton->lock);
	if (!p_owner.is_empty()) {
		singleton->owner_dependencies[p_owner].insert(p_path);
	}
	Ref<QZScriptParserRef> ref;
	QZScriptParserRef **found = singleton->parser_refs.value_pointer(p_path);
	if (found) {
		// A holder whose last reference is going away cannot be shared: the lookup yields null.
		ref = Ref<QZScriptParserRef>(*found);
		if (ref.is_null()) {
			return ref;
		}
	} else {
		if (!FileAccess::exists(p_path)) {
			return ref;
		}
		ref.instantiate();
		ref->parser = memnew(QZScriptParser);
		ref->path = p_path;
		singleton->parser_refs[p_path] = ref.ptr();
	}
	r_error = ref->raise_status(p_status);
	return ref;
}

String QZScriptCache::get_source_code(const String &p_path) {
	Error err = OK;
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ, &err);
	ERR_FAIL_COND_V(err, "");
	const uint64_t len = file->get_length();
	Vector<uint8_t> buffer;
	buffer.resize(len + 1);
	uint8_t *bytes = buffer.ptrw();
	const uint64_t r = file->get_buffer(bytes, len);
	ERR_FAIL_COND_V(r != len, "");
	bytes[len] = 0;
	String source;
	ERR_FAIL_COND_V_MSG(source.parse_utf8((const char *)bytes) != OK, "", "Script '" + p_path + "' contains invalid unicode (UTF-8), so it was not loaded. Please ensure that scripts are saved in valid UTF-8 unicode.");
	return source;
}

QZScriptCache::QZScriptCache() {
	singleton = this;
}

// Files that depend on each other hold each other's holders through their analyzers; dropping
// every analyzer first breaks those cycles, so no holder outlives the cache.
QZScriptCache::~QZScriptCache() {
	MutexLock locked(lock);
	LocalVector<Ref<QZScriptParserRef>> holders;
	for (const HashMapEntry<String, QZScriptParserRef *> &entry : parser_refs) {
		Ref<QZScriptParserRef> holder(entry.value);
		if (holder.is_valid()) {
			holders.push_back(holder);
		}
	}
	for (Ref<QZScriptParserRef> &holder : holders) {
		holder->release_analyzer();
	}
	holders.clear();
	parser_refs.clear();
	singleton = nullptr;
}
