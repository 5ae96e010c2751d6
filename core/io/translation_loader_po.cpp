#include "core/io/translation_loader_po.h"

#include "core/string/translation_po.h"

namespace {

constexpr uint32_t MO_MAGIC = 0x950412DE;
constexpr uint64_t MO_HEADER_SIZE = 28;

enum Status {
	STATUS_NONE,
	STATUS_READING_ID,
	STATUS_READING_STRING,
	STATUS_READING_CONTEXT,
	STATUS_READING_PLURAL,
};

String decode(const uint8_t *p_bytes, int p_len) {
	if (p_len <= 0) {
		return String();
	}
	return String::from_utf8(reinterpret_cast<const char *>(p_bytes), p_len);
}

// The "Plural-Forms" line of a header, up to its line end; empty when there is none.
String plural_forms_line(const String &p_config) {
	const int p_start = p_config.find("Plural-Forms");
	if (p_start == -1) {
		return String();
	}
	const int p_end = p_config.find("\n", p_start);
	return p_end == -1 ? p_config.substr(p_start) : p_config.substr(p_start, p_end - p_start);
}

// Whether the strings of the entries could lie side by side in the file: their lengths add up to
// no more than its size. Strings that overlap let a small file describe far more text than it
// holds (every entry pointing into one long run of NUL bytes), and loading would take time
// quadratic in its size; within this bound it takes time linear in it. Entries are taken in the
// order the load reads them; one whose string lies past the end stops the count, as the load
// stops there with its own report.
bool _strings_fit(Ref<FileAccess> &p_file, uint64_t p_count, uint64_t p_id_table, uint64_t p_trans_table, uint64_t p_file_size) {
	uint64_t total = 0;
	for (uint64_t i = 0; i < p_count; i++) {
		for (uint64_t table : { p_id_table, p_trans_table }) {
			p_file->seek(table + i * 8);
			const uint64_t len = p_file->get_32();
			const uint64_t start = p_file->get_32();
			if (start + len > p_file_size || len >= uint64_t(INT32_MAX)) {
				return true;
			}
			total += len;
			if (total > p_file_size) {
				return false;
			}
		}
	}
	return true;
}

} // namespace

Ref<Resource> TranslationLoaderPO::load_translation(Ref<FileAccess> f, Error *r_error) {
	if (r_error) {
		*r_error = ERR_FILE_CORRUPT;
	}

	const String path = f->get_path();
	Ref<TranslationPO> translation;
	translation.instantiate();
	String config;

	const uint32_t magic = f->get_32();
	if (magic == MO_MAGIC) {
		const uint64_t file_size = f->get_length();
		ERR_FAIL_COND_V_MSG(file_size < MO_HEADER_SIZE, Ref<Resource>(), "MO file " + path + " is shorter than its header.");

		const uint32_t version = f->get_32();
		const uint32_t version_maj = version >> 16;
		const uint32_t version_min = version & 0xFFFF;
		ERR_FAIL_COND_V_MSG(version_maj > 1, Ref<Resource>(), vformat("Unsupported MO file %s, version %d.%d.", path, version_maj, version_min));

		const uint64_t num_strings = f->get_32();
		const uint64_t id_table_offset = f->get_32();
		const uint64_t trans_table_offset = f->get_32();

		// Both tables hold 8 bytes per string and must lie inside the file.
		ERR_FAIL_COND_V_MSG(id_table_offset + num_strings * 8 > file_size, Ref<Resource>(), "MO file " + path + " has a source string table past its end.");
		ERR_FAIL_COND_V_MSG(trans_table_offset + num_strings * 8 > file_size, Ref<Resource>(), "MO file " + path + " has a translated string table past its end.");
		ERR_FAIL_COND_V_MSG(!_strings_fit(f, num_strings, id_table_offset, trans_table_offset, file_size), Ref<Resource>(), "MO file " + path + " has strings that overlap.");

		Vector<uint8_t> data;
		// Reads the string of table entry p_entry into data, with a 0 after it; false when the
		// entry points outside the file.
		auto read_entry = [&](uint64_t p_entry, int &r_len) -> bool {
			f->seek(p_entry);
			const uint64_t str_len = f->get_32();
			const uint64_t str_start = f->get_32();
			if (str_start + str_len > file_size || str_len >= uint64_t(INT32_MAX)) {
				return false;
			}
			data.resize(int(str_len + 1));
			uint8_t *w = data.ptrw();
			f->seek(str_start);
			if (f->get_buffer(w, str_len) != str_len) {
				return false;
			}
			w[str_len] = 0;
			r_len = int(str_len);
			return true;
		};

		for (uint64_t i = 0; i < num_strings; i++) {
			int len = 0;
			ERR_FAIL_COND_V_MSG(!read_entry(id_table_offset + i * 8, len), Ref<Resource>(), "MO file " + path + " has a source string past its end.");

			String msg_id;
			String msg_id_plural;
			String msg_context;
			{
				const uint8_t *r = data.ptr();
				bool is_plural = false;
				int str_start = 0;
				for (int j = 0; j <= len; j++) {
					if (r[j] == 0x04) {
						msg_context = decode(r, j);
						str_start = j + 1;
					}
					if (r[j] == 0x00) {
						if (is_plural) {
							msg_id_plural = decode(r + str_start, j - str_start);
						} else {
							msg_id = decode(r + str_start, j - str_start);
							is_plural = true;
						}
						str_start = j + 1;
					}
				}
			}

			ERR_FAIL_COND_V_MSG(!read_entry(trans_table_offset + i * 8, len), Ref<Resource>(), "MO file " + path + " has a translated string past its end.");
			const uint8_t *r = data.ptr();

			if (msg_id.is_empty()) {
				config = decode(r, len);
				const String rule = plural_forms_line(config);
				if (!rule.is_empty()) {
					translation->set_plural_rule(rule);
				}
			} else {
				Vector<String> plural_msg;
				int str_start = 0;
				for (int j = 0; j <= len; j++) {
					if (r[j] == 0x00) {
						if (msg_id_plural.is_empty()) {
							translation->add_message(msg_id, decode(r + str_start, j - str_start), msg_context);
						} else {
							plural_msg.push_back(decode(r + str_start, j - str_start));
						}
						str_start = j + 1;
					}
				}
				if (!plural_msg.is_empty()) {
					translation->add_plural_message(msg_id, plural_msg, msg_context);
				}
			}
		}
	} else {
		f->seek(0);

		Status status = STATUS_NONE;
		String msg_id;
		String msg_str;
		String msg_context;
		Vector<String> msgs_plural;
		int plural_forms = 0;
		int plural_index = -1;
		bool context_seen = false;
		bool skip_entry = false;
		bool fuzzy_pending = false;
		int line = 1;

		// Files the entry read so far; false when a plural entry has the wrong count.
		auto commit = [&]() -> bool {
			if (status == STATUS_READING_STRING) {
				translation->add_message(msg_id, msg_str, msg_context);
			} else if (status == STATUS_READING_PLURAL) {
				ERR_FAIL_COND_V_MSG(plural_index != plural_forms - 1, false, "Number of 'msgstr[]' doesn't match with number of plural forms: " + path + ":" + itos(line));
				translation->add_plural_message(msg_id, msgs_plural, msg_context);
			}
			return true;
		};

		while (true) {
			String l = f->get_line().strip_edges();
			const bool is_eof = f->eof_reached();

			if (is_eof && l.is_empty()) {
				if (status == STATUS_READING_ID || status == STATUS_READING_CONTEXT || (status == STATUS_READING_PLURAL && plural_index != plural_forms - 1)) {
					ERR_FAIL_V_MSG(Ref<Resource>(), "Unexpected EOF while reading PO file at: " + path + ":" + itos(line));
				}
				break;
			}

			if (l.begins_with("msgctxt")) {
				ERR_FAIL_COND_V_MSG(status != STATUS_READING_STRING && status != STATUS_READING_PLURAL, Ref<Resource>(), "Unexpected 'msgctxt', was expecting 'msgid_plural' or 'msgstr' before 'msgctxt' while parsing: " + path + ":" + itos(line));
				if (!skip_entry && !msg_id.is_empty() && !commit()) {
					return Ref<Resource>();
				}
				msg_context = "";
				l = l.substr(7).strip_edges();
				status = STATUS_READING_CONTEXT;
				context_seen = true;
			}

			if (l.begins_with("msgid_plural")) {
				if (plural_forms == 0) {
					ERR_FAIL_V_MSG(Ref<Resource>(), "PO file uses 'msgid_plural' but 'Plural-Forms' is invalid or missing in header: " + path + ":" + itos(line));
				} else if (status != STATUS_READING_ID) {
					ERR_FAIL_V_MSG(Ref<Resource>(), "Unexpected 'msgid_plural', was expecting 'msgid' before 'msgid_plural' while parsing: " + path + ":" + itos(line));
				}
				l = l.substr(12).strip_edges();
				// The forms grow one per "msgstr[" line rather than all at once, so a header
				// claiming a huge count costs nothing beyond the lines actually written.
				msgs_plural.clear();
				plural_index = -1;
				status = STATUS_READING_PLURAL;
			} else if (l.begins_with("msgid")) {
				ERR_FAIL_COND_V_MSG(status == STATUS_READING_ID, Ref<Resource>(), "Unexpected 'msgid', was expecting 'msgstr' while parsing: " + path + ":" + itos(line));

				if (msg_id.is_empty()) {
					if (config.is_empty()) {
						config = msg_str;
						const String rule = plural_forms_line(config);
						if (!rule.is_empty()) {
							translation->set_plural_rule(rule);
							plural_forms = translation->get_plural_forms();
						}
					}
				} else if (!context_seen && !skip_entry) {
					if (!commit()) {
						return Ref<Resource>();
					}
				}

				l = l.substr(5).strip_edges();
				status = STATUS_READING_ID;
				if (!context_seen) {
					msg_context = "";
				}
				msg_id = "";
				msg_str = "";
				skip_entry = fuzzy_pending;
				fuzzy_pending = false;
				context_seen = false;
			}

			if (l.begins_with("msgstr[")) {
				ERR_FAIL_COND_V_MSG(status != STATUS_READING_PLURAL, Ref<Resource>(), "Unexpected 'msgstr[]', was expecting 'msgid_plural' before 'msgstr[]' while parsing: " + path + ":" + itos(line));
				plural_index++;
				if (plural_index < plural_forms) {
					msgs_plural.push_back(String());
				}
				l = l.substr(9).strip_edges();
			} else if (l.begins_with("msgstr")) {
				ERR_FAIL_COND_V_MSG(status != STATUS_READING_ID, Ref<Resource>(), "Unexpected 'msgstr', was expecting 'msgid' before 'msgstr' while parsing: " + path + ":" + itos(line));
				l = l.substr(6).strip_edges();
				status = STATUS_READING_STRING;
			}

			if (l.is_empty() || l.begins_with("#")) {
				if (l.contains("fuzzy")) {
					fuzzy_pending = true;
				}
				line++;
				if (is_eof) {
					break;
				}
				continue;
			}

			ERR_FAIL_COND_V_MSG(!l.begins_with("\"") || status == STATUS_NONE, Ref<Resource>(), "Invalid line '" + l + "' while parsing: " + path + ":" + itos(line));

			l = l.substr(1);
			int end_pos = -1;
			bool escape_next = false;
			for (int i = 0; i < l.length(); i++) {
				if (l[i] == '\\' && !escape_next) {
					escape_next = true;
					continue;
				}
				if (l[i] == '"' && !escape_next) {
					end_pos = i;
					break;
				}
				escape_next = false;
			}
			ERR_FAIL_COND_V_MSG(end_pos == -1, Ref<Resource>(), "Expected '\"' at end of message while parsing: " + path + ":" + itos(line));

			l = l.substr(0, end_pos).c_unescape();

			if (status == STATUS_READING_ID) {
				msg_id += l;
			} else if (status == STATUS_READING_STRING) {
				msg_str += l;
			} else if (status == STATUS_READING_CONTEXT) {
				msg_context += l;
			} else if (status == STATUS_READING_PLURAL && plural_index >= 0) {
				ERR_FAIL_COND_V_MSG(plural_index >= plural_forms, Ref<Resource>(), "Unexpected plural form while parsing: " + path + ":" + itos(line));
				msgs_plural.write[plural_index] = msgs_plural[plural_index] + l;
			}

			line++;
			if (is_eof) {
				break;
			}
		}

		if (status == STATUS_READING_STRING) {
			if (!msg_id.is_empty()) {
				if (!skip_entry) {
					translation->add_message(msg_id, msg_str, msg_context);
				}
			} else if (config.is_empty()) {
				config = msg_str;
			}
		} else if (status == STATUS_READING_PLURAL) {
			if (!skip_entry && !msg_id.is_empty() && !commit()) {
				return Ref<Resource>();
			}
		}
	}

	ERR_FAIL_COND_V_MSG(config.is_empty(), Ref<Resource>(), "No config found in file: " + path + ".");

	Vector<String> configs = config.split("\n");
	for (int i = 0; i < configs.size(); i++) {
		const String c = configs[i].strip_edges();
		const int p = c.find(":");
		if (p == -1) {
			continue;
		}
		const String prop = c.substr(0, p).strip_edges();
		const String value = c.substr(p + 1).strip_edges();
		if (prop == "X-Language" || prop == "Language") {
			translation->set_locale(value);
		}
	}

	if (r_error) {
		*r_error = OK;
	}
	return translation;
}

Ref<Resource> TranslationLoaderPO::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	(void)p_original_path;
	(void)p_use_sub_threads;
	(void)r_progress;
	(void)p_cache_mode;
	if (r_error) {
		*r_error = ERR_CANT_OPEN;
	}

	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND_V_MSG(f.is_null(), Ref<Resource>(), "Cannot open file '" + p_path + "'.");

	return load_translation(f, r_error);
}

void TranslationLoaderPO::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("po");
	p_extensions->push_back("mo");
}

bool TranslationLoaderPO::handles_type(const String &p_type) const {
	return p_type == "Translation";
}

String TranslationLoaderPO::get_resource_type(const String &p_path) const {
	const String ext = p_path.get_extension().to_lower();
	if (ext == "po" || ext == "mo") {
		return "Translation";
	}
	return "";
}
