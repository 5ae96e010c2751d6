#include "servers/audio/audio_driver_dummy.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A platform driver whose device may refuse to open; it records the capture ring for tests.
class FakeDriver : public AudioDriver {
public:
	Mutex mutex;
	const char *name = "Fake";
	Error result = ERR_CANT_OPEN;
	int init_calls = 0;

	const char *get_name() const override { return name; }
	Error init() override {
		init_calls++;
		return result;
	}
	void start() override {}
	int get_mix_rate() const override { return 44100; }
	AudioServer::SpeakerMode get_speaker_mode() const override { return AudioServer::SPEAKER_MODE_STEREO; }
	void lock() override { mutex.lock(); }
	void unlock() override { mutex.unlock(); }
	void finish() override {}

	void size_ring(int p_samples) {
		input_buffer.resize(p_samples);
		input_position = 0;
		input_size = 0;
	}
	void write(int32_t p_sample) { input_buffer_write(p_sample); }
};

TEST(AudioDriverTest, CaptureRingOverwritesTheOldestSamples) {
	ReportCapture reports;
	FakeDriver driver;
	driver.write(7);
	EXPECT_EQ(reports.last_error(), "input_buffer_write: Invalid input_position=0 input_buffer.size()=0");
	driver.size_ring(8);
	for (int i = 0; i < 10; i++) {
		driver.write(i);
	}
	EXPECT_EQ(driver.get_input_position(), 2u);
	EXPECT_EQ(driver.get_input_size(), 8u);
	EXPECT_EQ(driver.get_input_buffer()[1], 9);
}

// The registry is process-wide: this one test adds every platform driver it needs, in order.
TEST(AudioDriverTest, RegistryKeepsTheDummyLastAndFallsBackToIt) {
	ReportCapture reports;
	static FakeDriver failing;
	static FakeDriver working;
	working.name = "Working";
	working.result = OK;
	ASSERT_EQ(AudioDriverManager::get_driver_count(), 1);
	EXPECT_EQ(std::string(AudioDriverManager::get_driver(0)->get_name()), "Dummy");

	AudioDriverManager::add_driver(&failing);
	ASSERT_EQ(AudioDriverManager::get_driver_count(), 2);
	EXPECT_EQ(AudioDriverManager::get_driver(0), &failing);
	AudioDriverDummy::get_dummy_singleton()->set_use_threads(false);
	AudioDriverManager::initialize(0);
	EXPECT_EQ(AudioDriver::get_singleton(), AudioDriverDummy::get_dummy_singleton());
	EXPECT_EQ(reports.last_error(), "All audio drivers failed, falling back to the dummy driver.");
	EXPECT_EQ(failing.init_calls, 1); // the failed choice is not tried again

	AudioDriverManager::add_driver(&working);
	reports.clear();
	AudioDriverManager::initialize(99);
	EXPECT_EQ(AudioDriver::get_singleton(), &working);
	EXPECT_EQ(reports.count(), 0u);

	for (int i = AudioDriverManager::get_driver_count(); i < 10; i++) {
		AudioDriverManager::add_driver(&failing);
	}
	AudioDriverManager::add_driver(&working);
	EXPECT_EQ(reports.last_error(), "Condition \"driver_count >= MAX_DRIVERS\" is true.");
	EXPECT_EQ(AudioDriverManager::get_driver_count(), 10);
	EXPECT_EQ(std::string(AudioDriverManager::get_driver(9)->get_name()), "Dummy");
	EXPECT_EQ(AudioDriverManager::get_driver(10), nullptr);
	EXPECT_EQ(reports.last_error(), "Index p_driver = 10 is out of bounds (driver_count = 10).");

	// Start the dummy for whichever test runs next in this binary.
	AudioDriverManager::initialize(9);
	EXPECT_EQ(AudioDriver::get_singleton(), AudioDriverDummy::get_dummy_singleton());
}

} // namespace
