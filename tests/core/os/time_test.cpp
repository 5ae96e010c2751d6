#include "core/os/os.h"
#include "core/os/time.h"
#include "core/variant/array.h"

#include "tests/core/os/os_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string str(const String &p_string) {
	return p_string.utf8().get_data();
}

std::vector<std::string> keys_of(const Dictionary &p_dict) {
	std::vector<std::string> keys;
	Array k = p_dict.keys();
	for (int i = 0; i < k.size(); i++) {
		keys.push_back(str(k[i]));
	}
	return keys;
}

int64_t field(const Dictionary &p_dict, const char *p_key) {
	return int64_t(p_dict[p_key]);
}

// An OS whose clock the test sets.
class ClockOS : public OS {
public:
	Date date;
	TimeOfDay time;
	TimeZoneInfo zone;
	uint64_t ticks = 0;
	int date_calls = 0;
	int time_calls = 0;

	Date get_date(bool p_utc) const override {
		const_cast<ClockOS *>(this)->date_calls++;
		return date;
	}
	TimeOfDay get_time(bool p_utc) const override {
		const_cast<ClockOS *>(this)->time_calls++;
		return time;
	}
	TimeZoneInfo get_time_zone_info() const override { return zone; }
	double get_unix_time() const override { return 1.5; }
	uint64_t get_ticks_usec() const override { return ticks; }
};

class TimeTest : public testing::Test {
protected:
	Time *time = nullptr;
	void SetUp() override { time = Time::get_singleton(); }
	void TearDown() override { memdelete(time); }
};

} // namespace

TEST_F(TimeTest, Hello) {
	EXPECT_EQ(str(time->get_datetime_string_from_unix_time(0)), "1970-01-01T00:00:00");
	EXPECT_EQ(time->get_unix_time_from_datetime_string("1970-01-01T00:00:00"), 0);
}

// ---------------------------------------------------------------------------------------------
// Rules.

TEST_F(TimeTest, UnixTimesBecomeDatesAndTimes) {
	struct Case {
		int64_t unix_time;
		const char *text;
		int64_t weekday;
	};
	const Case cases[] = {
		{ 0, "1970-01-01T00:00:00", 4 },
		{ -1, "1969-12-31T23:59:59", 3 },
		{ -86401, "1969-12-30T23:59:59", 2 },
		{ 1391941230, "2014-02-09T10:20:30", 0 },
		{ 951782400, "2000-02-29T00:00:00", 2 },
		{ 951868800, "2000-03-01T00:00:00", 3 },
		{ -2203977600, "1900-02-28T00:00:00", 3 }, // 1900 is not a leap year...
		{ -2203891200, "1900-03-01T00:00:00", 4 },
		{ -11670998400, "1600-02-29T00:00:00", 2 }, // ...1600 is.
		{ 4107542400, "2100-03-01T00:00:00", 1 },
		{ -12219292800, "1582-10-15T00:00:00", 5 },
		{ 253402300799, "9999-12-31T23:59:59", 5 },
		{ -62135596800, "0001-01-01T00:00:00", 1 },
		{ -62167219200, "0000-01-01T00:00:00", 6 }, // Year 0 is a leap year.
		{ -62198755200, "-001-01-01T00:00:00", 5 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(str(time->get_datetime_string_from_unix_time(c.unix_time)), c.text) << c.unix_time;
		EXPECT_EQ(field(time->get_date_dict_from_unix_time(c.unix_time), "weekday"), c.weekday) << c.unix_time;
		EXPECT_EQ(time->get_unix_time_from_datetime_string(c.text), c.unix_time) << c.text;
		const Dictionary dict = time->get_datetime_dict_from_unix_time(c.unix_time);
		EXPECT_EQ(time->get_unix_time_from_datetime_dict(dict), c.unix_time) << c.text;
		EXPECT_EQ(str(time->get_datetime_string_from_datetime_dict(dict, true)), str(time->get_datetime_string_from_unix_time(c.unix_time, true))) << c.text;
	}
	EXPECT_EQ(str(time->get_datetime_string_from_unix_time(951782400, true)), "2000-02-29 00:00:00");
	EXPECT_EQ(str(time->get_date_string_from_unix_time(-1)), "1969-12-31");
}

// Random times over years 1 to 9999 and around the 32-bit range, texts and weekdays from
// `date -u -d @<time> +%Y-%m-%dT%H:%M:%S %w`.
TEST_F(TimeTest, RandomTimesAgreeWithDate) {
	const struct {
		int64_t unix_time;
		const char *text;
		int64_t weekday;
	} cases[] = {
		{ 85931556830, "4693-01-23T04:53:50", 1 },
		{ 228451034924, "9209-04-29T04:48:44", 3 },
		{ 129705175417, "6080-03-11T07:23:37", 1 },
		{ 144635297253, "6553-04-23T15:27:33", 1 },
		{ 201466966545, "8354-03-27T14:15:45", 6 },
		{ 190452924760, "8005-03-19T06:12:40", 6 },
		{ 65001693105, "4029-10-27T09:51:45", 6 },
		{ -59738188794, "0076-12-20T18:40:06", 0 },
		{ 141617887049, "6457-09-09T21:57:29", 0 },
		{ 123244929784, "5875-06-23T22:43:04", 3 },
		{ 53424677223, "3662-12-17T04:07:03", 0 },
		{ 251649664361, "9944-06-17T20:32:41", 6 },
		{ 1369322020, "2013-05-23T15:13:40", 4 },
		{ 1470611294, "2016-08-07T23:08:14", 0 },
		{ 38336515, "1971-03-20T17:01:55", 6 },
		{ 2092224555, "2036-04-19T13:29:15", 6 },
		{ 1918617807, "2030-10-19T05:23:27", 6 },
		{ 1355911088, "2012-12-19T09:58:08", 3 },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(str(time->get_datetime_string_from_unix_time(c.unix_time)), c.text);
		EXPECT_EQ(str(time->get_date_string_from_unix_time(c.unix_time)), std::string(c.text).substr(0, 10));
		EXPECT_EQ(field(time->get_date_dict_from_unix_time(c.unix_time), "weekday"), c.weekday);
		EXPECT_EQ(time->get_unix_time_from_datetime_string(c.text), c.unix_time);
	}
}

TEST_F(TimeTest, TimeOfDayIsTheNonNegativeRemainderOfADay) {
	const std::pair<int64_t, const char *> cases[] = {
		{ 0, "00:00:00" }, { 86399, "23:59:59" }, { 86400, "00:00:00" }, { -1, "23:59:59" }, { 3723, "01:02:03" }, { -86400 * 3 - 3723, "22:57:57" }
	};
	for (const auto &c : cases) {
		EXPECT_EQ(str(time->get_time_string_from_unix_time(c.first)), c.second) << c.first;
	}
}

// Walking month by month through two 400-year cycles either side of year 0, every month starts
// where the one before it ended, so the leap rule holds for negative years, year 0 and every
// century, and the weekdays keep counting.
TEST_F(TimeTest, MonthsFollowTheCalendar) {
	int64_t t = -62167219200 - int64_t(146097) * 86400; // -400-01-01.
	int64_t weekday = field(time->get_date_dict_from_unix_time(t), "weekday");
	for (int64_t y = -400; y < 400; y++) {
		const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
		const int lengths[] = { 31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
		for (int m = 1; m <= 12; m++) {
			const Dictionary first = time->get_date_dict_from_unix_time(t);
			ASSERT_TRUE(field(first, "year") == y && field(first, "month") == m && field(first, "day") == 1) << y << "-" << m;
			ASSERT_EQ(field(first, "weekday"), weekday) << y << "-" << m;
			const Dictionary last = time->get_date_dict_from_unix_time(t + (lengths[m - 1] - 1) * 86400 + 86399);
			ASSERT_TRUE(field(last, "year") == y && field(last, "month") == m && field(last, "day") == lengths[m - 1]) << y << "-" << m;
			t += lengths[m - 1] * 86400;
			weekday = (weekday + lengths[m - 1]) % 7;
		}
	}
	EXPECT_EQ(t, -62167219200 + int64_t(146097) * 86400); // 0400-01-01.
}

TEST_F(TimeTest, TheEndsOfTheRangeRoundTripWithoutOverflow) {
	for (int64_t t : { INT64_MAX, INT64_MIN, INT64_MIN + 1, INT64_MIN / 2 }) {
		const Dictionary dict = time->get_datetime_dict_from_unix_time(t);
		EXPECT_EQ(time->get_unix_time_from_datetime_dict(dict), t) << t;
	}
	Dictionary far;
	far["year"] = INT64_MAX;
	time->get_unix_time_from_datetime_dict(far); // Any result, but no undefined behaviour.
	far["year"] = INT64_MIN;
	time->get_unix_time_from_datetime_dict(far);
}

TEST_F(TimeTest, DictionariesHaveTheirKeysInOrder) {
	EXPECT_EQ(keys_of(time->get_datetime_dict_from_unix_time(0)), (std::vector<std::string>{ "year", "month", "day", "weekday", "hour", "minute", "second" }));
	EXPECT_EQ(keys_of(time->get_date_dict_from_unix_time(0)), (std::vector<std::string>{ "year", "month", "day", "weekday" }));
	EXPECT_EQ(keys_of(time->get_time_dict_from_unix_time(0)), (std::vector<std::string>{ "hour", "minute", "second" }));
	EXPECT_EQ(keys_of(time->get_datetime_dict_from_datetime_string("2014-02-09T10:20:30", true)), (std::vector<std::string>{ "year", "month", "day", "weekday", "hour", "minute", "second" }));
	EXPECT_EQ(keys_of(time->get_datetime_dict_from_datetime_string("2014-02-09T10:20:30", false)), (std::vector<std::string>{ "year", "month", "day", "hour", "minute", "second" }));
}

TEST_F(TimeTest, IsoTextForms) {
	ReportCapture cap;
	const std::pair<const char *, int64_t> cases[] = {
		{ "2014-02-09T10:20:30", 1391941230 },
		{ "2014-02-09 10:20:30Z", 1391941230 },
		{ "2014-02-09T10:20:30.75", 1391941230 },
		{ "2014-02-09T10:20:30+01", 1391941230 },
		{ "10:20:30", 37230 },
		{ "2020-01-01", 1577836800 },
		{ "", 0 },
		{ "nonsense", 0 },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(time->get_unix_time_from_datetime_string(c.first), c.second) << c.first;
	}
	EXPECT_EQ(cap.count(), 0u);

	// The text parser checks no range: the weekday is that of the date the fields amount to.
	Dictionary d = time->get_datetime_dict_from_datetime_string("2021-02-31", true);
	EXPECT_EQ(field(d, "day"), 31);
	EXPECT_EQ(field(d, "weekday"), 3); // 2021-03-03.
	EXPECT_EQ(field(time->get_datetime_dict_from_datetime_string("2020-300-01", false), "month"), 44);
	EXPECT_EQ(cap.count(), 0u);
}

TEST_F(TimeTest, DictionaryFieldsTakeDefaults) {
	ReportCapture cap;
	Dictionary only_weekday;
	only_weekday["weekday"] = 3;
	EXPECT_EQ(time->get_unix_time_from_datetime_dict(only_weekday), 0);
	Dictionary partial;
	partial["year"] = 2000;
	partial["hour"] = "12"; // Converted as an integer.
	EXPECT_EQ(time->get_unix_time_from_datetime_dict(partial), 946684800 + 12 * 3600);
	EXPECT_EQ(str(time->get_datetime_string_from_datetime_dict(partial, false)), "2000-01-01T12:00:00");
	EXPECT_EQ(cap.count(), 0u);
}

TEST_F(TimeTest, OffsetTexts) {
	const std::pair<int64_t, const char *> cases[] = { { -90, "-01:30" }, { 0, "+00:00" }, { 6000, "+100:00" }, { 330, "+05:30" } };
	for (const auto &c : cases) {
		EXPECT_EQ(str(time->get_offset_string_from_offset_minutes(c.first)), c.second) << c.first;
	}
	time->get_offset_string_from_offset_minutes(INT64_MIN); // No overflow on negation.
}

TEST_F(TimeTest, SystemQueriesGoThroughTheOs) {
	ClockOS os;
	os.date = { 5, 3, 4, 1, true };
	os.time = { 7, 8, 9 };
	os.zone = { -210, "NST" };
	os.ticks = 1999;

	const Dictionary dt = time->get_datetime_dict_from_system();
	EXPECT_EQ(keys_of(dt), (std::vector<std::string>{ "year", "month", "day", "weekday", "dst", "hour", "minute", "second" }));
	EXPECT_TRUE(bool(dt["dst"]));
	EXPECT_EQ(keys_of(time->get_date_dict_from_system()), (std::vector<std::string>{ "year", "month", "day", "weekday", "dst" }));
	EXPECT_EQ(str(time->get_datetime_string_from_system(true, true)), "0005-03-04 07:08:09");
	EXPECT_EQ(str(time->get_date_string_from_system()), "0005-03-04");
	EXPECT_EQ(str(time->get_time_string_from_system()), "07:08:09");
	os.date_calls = os.time_calls = 0;
	time->get_time_dict_from_system();
	EXPECT_EQ(os.date_calls, 0);
	EXPECT_EQ(os.time_calls, 1);

	const Dictionary zone = time->get_time_zone_from_system();
	EXPECT_EQ(keys_of(zone), (std::vector<std::string>{ "bias", "name" }));
	EXPECT_EQ(field(zone, "bias"), -210);
	EXPECT_EQ(time->get_unix_time_from_system(), 1.5);
	EXPECT_EQ(time->get_ticks_usec(), 1999u);
	EXPECT_EQ(time->get_ticks_msec(), 1u);
}

TEST_F(TimeTest, RegisteredForScripts) {
	EXPECT_TRUE(ClassDB::class_exists("Time"));
	EXPECT_TRUE(ClassDB::has_method("Time", "get_datetime_dict_from_datetime_string"));
	EXPECT_TRUE(ClassDB::has_method("Time", "get_ticks_usec"));
	EXPECT_EQ(ClassDB::get_integer_constant("Time", "MONTH_DECEMBER"), 12);
	EXPECT_EQ(ClassDB::get_integer_constant("Time", "WEEKDAY_SATURDAY"), 6);
}

// ---------------------------------------------------------------------------------------------
// Errors.

TEST_F(TimeTest, InvalidFieldsAreReportedInOrder) {
	struct Case {
		std::vector<std::pair<const char *, int64_t>> fields;
		const char *condition;
		const char *message;
	};
	const Case cases[] = {
		{ { { "month", 0 } }, "month == 0", "Invalid month value of: 0, months are 1-indexed and cannot be 0. See the Time.Month enum for valid values." },
		{ { { "month", -1 } }, "month < 0", "Invalid month value of: -1." },
		{ { { "month", 13 }, { "hour", 25 } }, "month > 12", "Invalid month value of: 13. See the Time.Month enum for valid values." },
		{ { { "hour", 24 } }, "hour > 23", "Invalid hour value of: 24." },
		{ { { "hour", -1 } }, "hour < 0", "Invalid hour value of: -1." },
		{ { { "minute", 60 } }, "minute > 59", "Invalid minute value of: 60." },
		{ { { "minute", -5 } }, "minute < 0", "Invalid minute value of: -5." },
		{ { { "second", 60 } }, "second > 59", "Invalid second value of: 60 (leap seconds are not supported)." },
		{ { { "second", -1 } }, "second < 0", "Invalid second value of: -1." },
		{ { { "day", 0 } }, "day == 0", "Invalid day value of: 0, days are 1-indexed and cannot be 0." },
		{ { { "day", -3 } }, "day < 0", "Invalid day value of: -3." },
		{ { { "year", 1900 }, { "month", 2 }, { "day", 29 } }, "day > days_in_this_month", "Invalid day value of: 29 which is larger than the maximum for this month, 28." },
	};
	for (const Case &c : cases) {
		Dictionary dict;
		for (const auto &f : c.fields) {
			dict[f.first] = f.second;
		}
		ReportCapture cap;
		EXPECT_EQ(time->get_unix_time_from_datetime_dict(dict), 0);
		EXPECT_EQ(str(time->get_datetime_string_from_datetime_dict(dict, false)), "");
		ASSERT_EQ(cap.count(), 2u) << c.condition;
		EXPECT_EQ(cap.reports[0].error, std::string("Condition \"") + c.condition + "\" is true. Returning: 0");
		EXPECT_EQ(cap.reports[1].error, std::string("Condition \"") + c.condition + "\" is true. Returning: \"\"");
		EXPECT_EQ(cap.reports[0].message, c.message);
		EXPECT_EQ(cap.reports[1].message, c.message);
		EXPECT_EQ(cap.reports[0].file, "core/os/time.cpp");
	}

	Dictionary leap_day;
	leap_day["year"] = 2000;
	leap_day["month"] = 2;
	leap_day["day"] = 29;
	EXPECT_EQ(time->get_unix_time_from_datetime_dict(leap_day), 951782400);
}

TEST_F(TimeTest, EmptyDictionariesAreRefused) {
	ReportCapture cap;
	EXPECT_EQ(time->get_unix_time_from_datetime_dict(Dictionary()), 0);
	EXPECT_EQ(str(time->get_datetime_string_from_datetime_dict(Dictionary(), false)), "");
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.reports[0].error, "Condition \"p_datetime.is_empty()\" is true. Returning: 0");
	EXPECT_EQ(cap.reports[0].message, "Invalid datetime Dictionary: Dictionary is empty");
	EXPECT_EQ(cap.reports[1].error, "Condition \"p_datetime.is_empty()\" is true. Returning: \"\"");
	EXPECT_EQ(cap.reports[1].message, "Invalid datetime Dictionary: Dictionary is empty.");
}

TEST_F(TimeTest, MalformedIsoTextIsReported) {
	struct Case {
		const char *text;
		const char *message;
	};
	const Case cases[] = {
		{ "2014-02-09T10:20", "Invalid ISO 8601 time string." },
		{ "2014-02-09  10:20:30", "Invalid ISO 8601 time string." }, // The time part is empty.
		{ "2014-02T10:20:30", "Invalid ISO 8601 date string." },
	};
	for (const Case &c : cases) {
		ReportCapture cap;
		EXPECT_EQ(time->get_unix_time_from_datetime_string(c.text), -1) << c.text;
		EXPECT_TRUE(time->get_datetime_dict_from_datetime_string(c.text, true).is_empty()) << c.text;
		ASSERT_EQ(cap.count(), 2u) << c.text;
		EXPECT_EQ(cap.reports[0].error, "Condition \"array.size() < 3\" is true. Returning: -1");
		EXPECT_EQ(cap.reports[1].error, "Condition \"array.size() < 3\" is true. Returning: Dictionary()");
		EXPECT_EQ(cap.reports[0].message, c.message);
	}

	// Fields parsed from text are validated like dictionary fields.
	ReportCapture cap;
	EXPECT_EQ(time->get_unix_time_from_datetime_string("2014-13-01"), 0);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].error, "Condition \"month > 12\" is true. Returning: 0");
}

TEST_F(TimeTest, ASecondInstanceIsNotTheSingleton) {
	ReportCapture cap;
	Time *second = memnew(Time);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].error, "Condition \"singleton\" is true.");
	EXPECT_EQ(cap.reports[0].message, "Singleton for Time already exists.");
	EXPECT_EQ(Time::get_singleton(), time);
	// Freeing it clears the pointer all the same: the next query makes a new instance.
	memdelete(second);
	Time *third = Time::get_singleton();
	EXPECT_NE(third, nullptr);
	memdelete(third);
	time = Time::get_singleton();
}
