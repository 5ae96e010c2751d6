#include "core/os/time.h"

#include "core/os/os.h"

Time *Time::singleton = nullptr;

// Month lengths of a common year, then of a leap year.
static constexpr uint8_t MONTH_DAYS_TABLE[][12] = {
	{ 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 },
	{ 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 },
};

// A row short of a month is padded with a zero day, which the year's length catches.
static constexpr int table_year_days(int p_row) {
	int days = 0;
	for (uint8_t d : MONTH_DAYS_TABLE[p_row]) {
		days += d;
	}
	return days;
}
static_assert(sizeof(MONTH_DAYS_TABLE) == 24, "twelve months of each kind of year");
static_assert(table_year_days(0) == 365 && table_year_days(1) == 366, "every month of each kind of year");

static const int64_t SECONDS_PER_DAY = 86400;
static const int64_t EPOCH_YR = 1970;
static const int64_t EPOCH_WEEKDAY = 4; // 1970-01-01 was a Thursday.

// The Gregorian rule on the signed year: 0, -4 and -400 are leap years, -100 is not.
static bool is_leap_year(int64_t p_year) {
	return p_year % 4 == 0 && (p_year % 100 != 0 || p_year % 400 == 0);
}

static int month_days(int64_t p_year, int p_month) {
	return MONTH_DAYS_TABLE[is_leap_year(p_year) ? 1 : 0][p_month - 1];
}

// Floor division, so negative values round toward minus infinity.
static int64_t floor_div(int64_t p_a, int64_t p_b) {
	int64_t q = p_a / p_b;
	return (p_a % p_b != 0 && ((p_a < 0) != (p_b < 0))) ? q - 1 : q;
}

// Leap years in [1, p_year] for positive years, counted in closed form so far-off years cost
// no more than near ones; extended to every year by the same formula.
static int64_t leaps_through(int64_t p_year) {
	return floor_div(p_year, 4) - floor_div(p_year, 100) + floor_div(p_year, 400);
}

// Days from 1970-01-01 to January 1st of p_year (negative before 1970).
// Years from dictionaries span the whole 64-bit range: the sums wrap (unsigned) instead of
// overflowing, so absurd years give absurd times but never undefined behaviour.
static int64_t days_before_year(int64_t p_year) {
	const uint64_t years = uint64_t(p_year) - uint64_t(EPOCH_YR);
	const uint64_t leaps = uint64_t(leaps_through(int64_t(uint64_t(p_year) - 1))) - uint64_t(leaps_through(EPOCH_YR - 1));
	return int64_t(years * 365 + leaps);
}

// Days from 1970-01-01 to the given date. The month may exceed 12 in text that was not
// range-checked: months past December continue into the following years.
static int64_t date_to_days(int64_t p_year, int p_month, int64_t p_day) {
	int64_t year = int64_t(uint64_t(p_year) + uint64_t(floor_div(p_month - 1, 12)));
	int month = int(p_month - 1 - floor_div(p_month - 1, 12) * 12) + 1;
	int64_t days = p_day - 1;
	for (int m = 1; m < month; m++) {
		days += month_days(year, m);
	}
	return int64_t(uint64_t(days) + uint64_t(days_before_year(year)));
}

static int64_t unix_time_of(int64_t p_days, int64_t p_hour, int64_t p_minute, int64_t p_second) {
	return int64_t(uint64_t(p_days) * uint64_t(SECONDS_PER_DAY) + uint64_t(p_hour * 3600 + p_minute * 60 + p_second));
}

static int64_t weekday_of_days(int64_t p_days) {
	int64_t w = (p_days % 7 + EPOCH_WEEKDAY) % 7;
	return w < 0 ? w + 7 : w;
}

struct DateFields {
	int64_t year = EPOCH_YR;
	int64_t month = 1;
	int64_t day = 1;
	int64_t weekday = EPOCH_WEEKDAY;
};

struct TimeFields {
	int64_t hour = 0;
	int64_t minute = 0;
	int64_t second = 0;
};

// The date is taken from the day number rounded down, the time of day from the remainder, so
// negative times fall on the previous day.
static DateFields unix_time_to_date(int64_t p_unix_time) {
	DateFields d;
	int64_t days = floor_div(p_unix_time, SECONDS_PER_DAY);
	d.weekday = weekday_of_days(days);

	// 146097 days make 400 Gregorian years exactly; the estimate lands within a year.
	int64_t year = EPOCH_YR + floor_div(days, 146097) * 400;
	int64_t rest = days - floor_div(days, 146097) * 146097;
	year += rest / 366;
	while (days_before_year(year + 1) <= days) {
		year++;
	}
	while (days_before_year(year) > days) {
		year--;
	}
	int64_t day_of_year = days - days_before_year(year);
	int month = 1;
	while (day_of_year >= month_days(year, month)) {
		day_of_year -= month_days(year, month);
		month++;
	}
	d.year = year;
	d.month = month;
	d.day = day_of_year + 1;
	return d;
}

static TimeFields unix_time_to_time(int64_t p_unix_time) {
	TimeFields t;
	int64_t day_clock = p_unix_time % SECONDS_PER_DAY;
	if (day_clock < 0) {
		day_clock += SECONDS_PER_DAY;
	}
	t.hour = day_clock / 3600;
	t.minute = (day_clock / 60) % 60;
	t.second = day_clock % 60;
	return t;
}

static String date_text(int64_t p_year, int64_t p_month, int64_t p_day) {
	return vformat("%04d-%02d-%02d", p_year, p_month, p_day);
}

static String time_text(int64_t p_hour, int64_t p_minute, int64_t p_second) {
	return vformat("%02d:%02d:%02d", p_hour, p_minute, p_second);
}

static String datetime_text(const String &p_date, int64_t p_hour, int64_t p_minute, int64_t p_second, bool p_use_space) {
	return vformat(p_use_space ? "%s %02d:%02d:%02d" : "%sT%02d:%02d:%02d", p_date, p_hour, p_minute, p_second);
}

// A piece of ISO 8601 text as an integer, cut to 32 bits as the fields are.
static int64_t piece_to_int(const String &p_piece) {
	return int64_t(int32_t(uint32_t(uint64_t(String::to_int(p_piece.get_data(), p_piece.length())))));
}

// ---------------------------------------------------------------------------------------------
// Reading dictionaries and text. The checks below run in a fixed order; the first failing one
// is reported and the caller returns p_retval.

#define EXTRACT_FROM_DICTIONARY                                                             \
	int64_t year = p_datetime.has("year") ? int64_t(p_datetime["year"]) : EPOCH_YR;         \
	int32_t month = p_datetime.has("month") ? int32_t(int64_t(p_datetime["month"])) : 1;    \
	int32_t day = p_datetime.has("day") ? int32_t(int64_t(p_datetime["day"])) : 1;          \
	int32_t hour = p_datetime.has("hour") ? int32_t(int64_t(p_datetime["hour"])) : 0;       \
	int32_t minute = p_datetime.has("minute") ? int32_t(int64_t(p_datetime["minute"])) : 0; \
	int32_t second = p_datetime.has("second") ? int32_t(int64_t(p_datetime["second"])) : 0;

#define VALIDATE_YMDHMS(m_ret)                                                                                                                                              \
	ERR_FAIL_COND_V_MSG(month == 0, m_ret, "Invalid month value of: " + itos(month) + ", months are 1-indexed and cannot be 0. See the Time.Month enum for valid values."); \
	ERR_FAIL_COND_V_MSG(month < 0, m_ret, "Invalid month value of: " + itos(month) + ".");                                                                                  \
	ERR_FAIL_COND_V_MSG(month > 12, m_ret, "Invalid month value of: " + itos(month) + ". See the Time.Month enum for valid values.");                                       \
	ERR_FAIL_COND_V_MSG(hour > 23, m_ret, "Invalid hour value of: " + itos(hour) + ".");                                                                                    \
	ERR_FAIL_COND_V_MSG(hour < 0, m_ret, "Invalid hour value of: " + itos(hour) + ".");                                                                                     \
	ERR_FAIL_COND_V_MSG(minute > 59, m_ret, "Invalid minute value of: " + itos(minute) + ".");                                                                              \
	ERR_FAIL_COND_V_MSG(minute < 0, m_ret, "Invalid minute value of: " + itos(minute) + ".");                                                                               \
	ERR_FAIL_COND_V_MSG(second > 59, m_ret, "Invalid second value of: " + itos(second) + " (leap seconds are not supported).");                                             \
	ERR_FAIL_COND_V_MSG(second < 0, m_ret, "Invalid second value of: " + itos(second) + ".");                                                                               \
	ERR_FAIL_COND_V_MSG(day == 0, m_ret, "Invalid day value of: " + itos(day) + ", days are 1-indexed and cannot be 0.");                                                   \
	ERR_FAIL_COND_V_MSG(day < 0, m_ret, "Invalid day value of: " + itos(day) + ".");                                                                                        \
	/* The month is known valid here, so the table lookup is in range. */                                                                                                   \
	const int days_in_this_month = month_days(year, month);                                                                                                                 \
	ERR_FAIL_COND_V_MSG(day > days_in_this_month, m_ret, "Invalid day value of: " + itos(day) + " which is larger than the maximum for this month, " + itos(days_in_this_month) + ".");

#define PARSE_ISO8601_STRING(m_ret)                                                        \
	int64_t year = EPOCH_YR;                                                               \
	int32_t month = 1;                                                                     \
	int32_t day = 1;                                                                       \
	int32_t hour = 0;                                                                      \
	int32_t minute = 0;                                                                    \
	int32_t second = 0;                                                                    \
	{                                                                                      \
		bool has_date = false, has_time = false;                                           \
		String date, time;                                                                 \
		if (p_datetime.find_char('T') > 0) {                                               \
			has_date = has_time = true;                                                    \
			Vector<String> array = p_datetime.split("T");                                  \
			date = array[0];                                                               \
			time = array[1];                                                               \
		} else if (p_datetime.find_char(' ') > 0) {                                        \
			has_date = has_time = true;                                                    \
			Vector<String> array = p_datetime.split(" ");                                  \
			date = array[0];                                                               \
			time = array[1];                                                               \
		} else if (p_datetime.find_char('-', 1) > 0) {                                     \
			has_date = true;                                                               \
			date = p_datetime;                                                             \
		} else if (p_datetime.find_char(':') > 0) {                                        \
			has_time = true;                                                               \
			time = p_datetime;                                                             \
		}                                                                                  \
		if (has_date) {                                                                    \
			Vector<String> array = date.split("-", false);                                 \
			ERR_FAIL_COND_V_MSG(array.size() < 3, m_ret, "Invalid ISO 8601 date string."); \
			year = piece_to_int(array[0]);                                                 \
			month = int32_t(piece_to_int(array[1]));                                       \
			day = int32_t(piece_to_int(array[2]));                                         \
			/* The split dropped the sign of a negative year. */                           \
			if (p_datetime[0] == '-') {                                                    \
				year *= -1;                                                                \
			}                                                                              \
		}                                                                                  \
		if (has_time) {                                                                    \
			Vector<String> array = time.split(":", false);                                 \
			ERR_FAIL_COND_V_MSG(array.size() < 3, m_ret, "Invalid ISO 8601 time string."); \
			hour = int32_t(piece_to_int(array[0]));                                        \
			minute = int32_t(piece_to_int(array[1]));                                      \
			second = int32_t(piece_to_int(array[2]));                                      \
		}                                                                                  \
	}

// ---------------------------------------------------------------------------------------------
// From Unix time.

Dictionary Time::get_datetime_dict_from_unix_time(int64_t p_unix_time_val) const {
	DateFields d = unix_time_to_date(p_unix_time_val);
	TimeFields t = unix_time_to_time(p_unix_time_val);
	Dictionary datetime;
	datetime["year"] = d.year;
	datetime["month"] = d.month;
	datetime["day"] = d.day;
	datetime["weekday"] = d.weekday;
	datetime["hour"] = t.hour;
	datetime["minute"] = t.minute;
	datetime["second"] = t.second;
	return datetime;
}

Dictionary Time::get_date_dict_from_unix_time(int64_t p_unix_time_val) const {
	DateFields d = unix_time_to_date(p_unix_time_val);
	Dictionary datetime;
	datetime["year"] = d.year;
	datetime["month"] = d.month;
	datetime["day"] = d.day;
	datetime["weekday"] = d.weekday;
	return datetime;
}

Dictionary Time::get_time_dict_from_unix_time(int64_t p_unix_time_val) const {
	TimeFields t = unix_time_to_time(p_unix_time_val);
	Dictionary datetime;
	datetime["hour"] = t.hour;
	datetime["minute"] = t.minute;
	datetime["second"] = t.second;
	return datetime;
}

String Time::get_datetime_string_from_unix_time(int64_t p_unix_time_val, bool p_use_space) const {
	DateFields d = unix_time_to_date(p_unix_time_val);
	TimeFields t = unix_time_to_time(p_unix_time_val);
	return datetime_text(date_text(d.year, d.month, d.day), t.hour, t.minute, t.second, p_use_space);
}

String Time::get_date_string_from_unix_time(int64_t p_unix_time_val) const {
	DateFields d = unix_time_to_date(p_unix_time_val);
	return date_text(d.year, d.month, d.day);
}

String Time::get_time_string_from_unix_time(int64_t p_unix_time_val) const {
	TimeFields t = unix_time_to_time(p_unix_time_val);
	return time_text(t.hour, t.minute, t.second);
}

// ---------------------------------------------------------------------------------------------
// Text and dictionaries.

Dictionary Time::get_datetime_dict_from_datetime_string(const String &p_datetime, bool p_weekday) const {
	PARSE_ISO8601_STRING(Dictionary())
	Dictionary dict;
	dict["year"] = year;
	dict["month"] = int64_t(uint8_t(uint32_t(month)));
	dict["day"] = day;
	if (p_weekday) {
		dict["weekday"] = weekday_of_days(date_to_days(year, uint8_t(uint32_t(month)), day));
	}
	dict["hour"] = hour;
	dict["minute"] = minute;
	dict["second"] = second;
	return dict;
}

String Time::get_datetime_string_from_datetime_dict(const Dictionary &p_datetime, bool p_use_space) const {
	ERR_FAIL_COND_V_MSG(p_datetime.is_empty(), "", "Invalid datetime Dictionary: Dictionary is empty.");
	EXTRACT_FROM_DICTIONARY
	VALIDATE_YMDHMS("")
	return datetime_text(date_text(year, month, day), hour, minute, second, p_use_space);
}

int64_t Time::get_unix_time_from_datetime_dict(const Dictionary &p_datetime) const {
	ERR_FAIL_COND_V_MSG(p_datetime.is_empty(), 0, "Invalid datetime Dictionary: Dictionary is empty");
	EXTRACT_FROM_DICTIONARY
	VALIDATE_YMDHMS(0)
	return unix_time_of(date_to_days(year, month, day), hour, minute, second);
}

int64_t Time::get_unix_time_from_datetime_string(const String &p_datetime) const {
	PARSE_ISO8601_STRING(-1)
	VALIDATE_YMDHMS(0)
	return unix_time_of(date_to_days(year, month, day), hour, minute, second);
}

String Time::get_offset_string_from_offset_minutes(int64_t p_offset_minutes) const {
	String sign;
	uint64_t offset = uint64_t(p_offset_minutes);
	if (p_offset_minutes < 0) {
		sign = "-";
		offset = 0 - offset; // Unsigned, so the most negative value needs no special case.
	} else {
		sign = "+";
	}
	return vformat("%s%02d:%02d", sign, int64_t(offset / 60), int64_t(offset % 60));
}

// ---------------------------------------------------------------------------------------------
// The system clock.

Dictionary Time::get_datetime_dict_from_system(bool p_utc) const {
	OS::Date date = OS::get_singleton()->get_date(p_utc);
	OS::TimeOfDay time = OS::get_singleton()->get_time(p_utc);
	Dictionary datetime;
	datetime["year"] = date.year;
	datetime["month"] = int64_t(date.month);
	datetime["day"] = int64_t(date.day);
	datetime["weekday"] = int64_t(date.weekday);
	datetime["dst"] = date.dst;
	datetime["hour"] = int64_t(time.hour);
	datetime["minute"] = int64_t(time.minute);
	datetime["second"] = int64_t(time.second);
	return datetime;
}

Dictionary Time::get_date_dict_from_system(bool p_utc) const {
	OS::Date date = OS::get_singleton()->get_date(p_utc);
	Dictionary date_dictionary;
	date_dictionary["year"] = date.year;
	date_dictionary["month"] = int64_t(date.month);
	date_dictionary["day"] = int64_t(date.day);
	date_dictionary["weekday"] = int64_t(date.weekday);
	date_dictionary["dst"] = date.dst;
	return date_dictionary;
}

Dictionary Time::get_time_dict_from_system(bool p_utc) const {
	OS::TimeOfDay time = OS::get_singleton()->get_time(p_utc);
	Dictionary time_dictionary;
	time_dictionary["hour"] = int64_t(time.hour);
	time_dictionary["minute"] = int64_t(time.minute);
	time_dictionary["second"] = int64_t(time.second);
	return time_dictionary;
}

String Time::get_datetime_string_from_system(bool p_utc, bool p_use_space) const {
	OS::Date date = OS::get_singleton()->get_date(p_utc);
	OS::TimeOfDay time = OS::get_singleton()->get_time(p_utc);
	return datetime_text(date_text(date.year, date.month, date.day), time.hour, time.minute, time.second, p_use_space);
}

String Time::get_date_string_from_system(bool p_utc) const {
	OS::Date date = OS::get_singleton()->get_date(p_utc);
	return date_text(date.year, date.month, date.day);
}

String Time::get_time_string_from_system(bool p_utc) const {
	OS::TimeOfDay time = OS::get_singleton()->get_time(p_utc);
	return time_text(time.hour, time.minute, time.second);
}

Dictionary Time::get_time_zone_from_system() const {
	OS::TimeZoneInfo info = OS::get_singleton()->get_time_zone_info();
	Dictionary timezone;
	timezone["bias"] = int64_t(info.bias);
	timezone["name"] = info.name;
	return timezone;
}

double Time::get_unix_time_from_system() const {
	return OS::get_singleton()->get_unix_time();
}

uint64_t Time::get_ticks_msec() const {
	return OS::get_singleton()->get_ticks_msec();
}

uint64_t Time::get_ticks_usec() const {
	return OS::get_singleton()->get_ticks_usec();
}

// ---------------------------------------------------------------------------------------------
// Registration and the singleton.

void Time::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_datetime_dict_from_unix_time", "unix_time_val"), &Time::get_datetime_dict_from_unix_time);
	ClassDB::bind_method(D_METHOD("get_date_dict_from_unix_time", "unix_time_val"), &Time::get_date_dict_from_unix_time);
	ClassDB::bind_method(D_METHOD("get_time_dict_from_unix_time", "unix_time_val"), &Time::get_time_dict_from_unix_time);
	ClassDB::bind_method(D_METHOD("get_datetime_string_from_unix_time", "unix_time_val", "use_space"), &Time::get_datetime_string_from_unix_time, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_date_string_from_unix_time", "unix_time_val"), &Time::get_date_string_from_unix_time);
	ClassDB::bind_method(D_METHOD("get_time_string_from_unix_time", "unix_time_val"), &Time::get_time_string_from_unix_time);
	ClassDB::bind_method(D_METHOD("get_datetime_dict_from_datetime_string", "datetime", "weekday"), &Time::get_datetime_dict_from_datetime_string);
	ClassDB::bind_method(D_METHOD("get_datetime_string_from_datetime_dict", "datetime", "use_space"), &Time::get_datetime_string_from_datetime_dict);
	ClassDB::bind_method(D_METHOD("get_unix_time_from_datetime_dict", "datetime"), &Time::get_unix_time_from_datetime_dict);
	ClassDB::bind_method(D_METHOD("get_unix_time_from_datetime_string", "datetime"), &Time::get_unix_time_from_datetime_string);
	ClassDB::bind_method(D_METHOD("get_offset_string_from_offset_minutes", "offset_minutes"), &Time::get_offset_string_from_offset_minutes);

	ClassDB::bind_method(D_METHOD("get_datetime_dict_from_system", "utc"), &Time::get_datetime_dict_from_system, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_date_dict_from_system", "utc"), &Time::get_date_dict_from_system, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_time_dict_from_system", "utc"), &Time::get_time_dict_from_system, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_datetime_string_from_system", "utc", "use_space"), &Time::get_datetime_string_from_system, DEFVAL(false), DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_date_string_from_system", "utc"), &Time::get_date_string_from_system, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_time_string_from_system", "utc"), &Time::get_time_string_from_system, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_time_zone_from_system"), &Time::get_time_zone_from_system);
	ClassDB::bind_method(D_METHOD("get_unix_time_from_system"), &Time::get_unix_time_from_system);
	ClassDB::bind_method(D_METHOD("get_ticks_msec"), &Time::get_ticks_msec);
	ClassDB::bind_method(D_METHOD("get_ticks_usec"), &Time::get_ticks_usec);

	static const char *const month_names[] = { "MONTH_JANUARY", "MONTH_FEBRUARY", "MONTH_MARCH", "MONTH_APRIL", "MONTH_MAY", "MONTH_JUNE", "MONTH_JULY", "MONTH_AUGUST", "MONTH_SEPTEMBER", "MONTH_OCTOBER", "MONTH_NOVEMBER", "MONTH_DECEMBER" };
	static_assert(sizeof(month_names) / sizeof(month_names[0]) == MONTH_DECEMBER, "one name per month");
	for (int i = 0; i < MONTH_DECEMBER; i++) {
		ClassDB::bind_integer_constant(get_class_static(), "Time.Month", month_names[i], i + 1);
	}
	static const char *const weekday_names[] = { "WEEKDAY_SUNDAY", "WEEKDAY_MONDAY", "WEEKDAY_TUESDAY", "WEEKDAY_WEDNESDAY", "WEEKDAY_THURSDAY", "WEEKDAY_FRIDAY", "WEEKDAY_SATURDAY" };
	static_assert(sizeof(weekday_names) / sizeof(weekday_names[0]) == WEEKDAY_SATURDAY + 1, "one name per weekday");
	for (int i = 0; i <= WEEKDAY_SATURDAY; i++) {
		ClassDB::bind_integer_constant(get_class_static(), "Time.Weekday", weekday_names[i], i);
	}
}

Time *Time::get_singleton() {
	if (!singleton) {
		memnew(Time);
	}
	return singleton;
}

Time::Time() {
	ERR_FAIL_COND_MSG(singleton, "Singleton for Time already exists.");
	singleton = this;
}

Time::~Time() {
	singleton = nullptr;
}
