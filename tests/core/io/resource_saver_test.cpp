#include "resource_files_env.h"

#include <string>
#include <vector>

static std::string u8(const String &p_str) {
	return p_str.utf8().get_data();
}

// Accepts every resource under its extensions and answers with a fixed error, noting the path
// the resource had while it ran.
class ProbeSaver : public ResourceFormatSaver {
	QZCLASS(ProbeSaver, ResourceFormatSaver);

public:
	std::vector<std::string> extensions;
	Error answer = OK;
	std::string path_during_save;
	int saves = 0;

	virtual Error save(const String &, const Ref<Resource> &p_resource, uint32_t) override {
		saves++;
		path_during_save = u8(p_resource->get_path());
		return answer;
	}
	virtual bool recognize(const Ref<Resource> &) const override { return true; }
	virtual void get_recognized_extensions(const Ref<Resource> &, List<String> *p_extensions) const override {
		for (const std::string &e : extensions) {
			p_extensions->push_back(String::from_utf8(e.c_str()));
		}
	}
};

class ResourceSaverTest : public ResourceFilesTest {
protected:
	std::vector<Ref<ProbeSaver>> probes;

	Ref<ProbeSaver> add_probe(std::vector<std::string> p_extensions, Error p_answer, bool p_front = true) {
		Ref<ProbeSaver> s;
		s.instantiate();
		s->extensions = p_extensions;
		s->answer = p_answer;
		ResourceSaver::add_resource_format_saver(s, p_front);
		probes.push_back(s);
		return s;
	}
	void TearDown() override {
		for (Ref<ProbeSaver> &s : probes) {
			ResourceSaver::remove_resource_format_saver(s);
		}
		probes.clear();
		ResourceFilesTest::TearDown();
	}
};

TEST_F(ResourceSaverTest, Hello) {
	Ref<Resource> r;
	r.instantiate();
	EXPECT_EQ(ResourceSaver::save("res://hello.res", r), OK);
	EXPECT_TRUE(exists_raw("hello.res"));
	EXPECT_EQ(ResourceSaver::save("res://hello.unknown", r), ERR_FILE_UNRECOGNIZED);
}

TEST_F(ResourceSaverTest, FirstAcceptingSaverWins) {
	Ref<ProbeSaver> other = add_probe({ "png" }, OK);
	Ref<ProbeSaver> upper = add_probe({ "RES" }, OK);
	Ref<Resource> r;
	r.instantiate();
	EXPECT_EQ(ResourceSaver::save("res://a.res", r), OK);
	EXPECT_EQ(upper->saves, 1);
	EXPECT_EQ(other->saves, 0);
	EXPECT_FALSE(exists_raw("a.res"));
}

TEST_F(ResourceSaverTest, ChangePath) {
	ResourceSaver::remove_resource_format_saver(binary_saver);
	Ref<ProbeSaver> failing = add_probe({ "res" }, ERR_BUSY, false);
	Ref<ProbeSaver> good = add_probe({ "res" }, OK);
	Ref<Resource> r;
	r.instantiate();
	r->set_path("res://before.res");
	EXPECT_EQ(ResourceSaver::save("res://target.res", r, ResourceSaver::FLAG_CHANGE_PATH), OK);
	EXPECT_EQ(good->path_during_save, "res://target.res");
	EXPECT_EQ(u8(r->get_path()), "res://before.res");
	EXPECT_EQ(failing->saves, 0);

	// Every accepting saver fails: the last one's error, and the old path comes back.
	good->answer = ERR_LOCKED;
	EXPECT_EQ(ResourceSaver::save("res://target2.res", r, ResourceSaver::FLAG_CHANGE_PATH), ERR_BUSY);
	EXPECT_EQ(failing->saves, 1);
	EXPECT_EQ(u8(r->get_path()), "res://before.res");
	ResourceSaver::add_resource_format_saver(binary_saver);
}

TEST_F(ResourceSaverTest, BaseSaverAndRegistryErrors) {
	Ref<ResourceFormatSaver> base;
	base.instantiate();
	Ref<Resource> r;
	r.instantiate();
	EXPECT_EQ(base->save("res://x.res", r), ERR_METHOD_NOT_FOUND);
	EXPECT_FALSE(base->recognize(r));

	ReportCapture capture;
	ResourceSaver::add_resource_format_saver(Ref<ResourceFormatSaver>());
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_format_saver.is_null()\" is true.");
	EXPECT_EQ(capture.reports[0].message, "It's not a reference to a valid ResourceFormatSaver object.");
	ResourceSaver::remove_resource_format_saver(base);
	EXPECT_EQ(capture.last_error(), "Condition \"i >= saver_count\" is true.");

	const int before = ResourceSaver::get_saver_count();
	for (int i = before; i < ResourceSaver::MAX_SAVERS; i++) {
		ResourceSaver::add_resource_format_saver(base);
	}
	capture.clear();
	ResourceSaver::add_resource_format_saver(base);
	EXPECT_EQ(capture.last_error(), "Condition \"saver_count >= MAX_SAVERS\" is true.");
	for (int i = before; i < ResourceSaver::MAX_SAVERS; i++) {
		ResourceSaver::remove_resource_format_saver(base);
	}
	EXPECT_EQ(ResourceSaver::get_saver_count(), before);
}
