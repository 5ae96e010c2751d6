#pragma once

// Loads gettext translations, PO text and MO binary, into a TranslationPO. Every count, offset
// and length an MO file states is checked against the file's size before anything is read or
// allocated for it.

#include "core/io/file_access.h"
#include "core/io/resource_loader.h"

class TranslationLoaderPO : public ResourceFormatLoader {
	QZCLASS(TranslationLoaderPO, ResourceFormatLoader);

public:
	static Ref<Resource> load_translation(Ref<FileAccess> f, Error *r_error = nullptr);

	virtual Ref<Resource> load(const String &p_path, const String &p_original_path = "", Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	virtual void get_recognized_extensions(List<String> *p_extensions) const override;
	virtual bool handles_type(const String &p_type) const override;
	virtual String get_resource_type(const String &p_path) const override;

	TranslationLoaderPO() {}
};
