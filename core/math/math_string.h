#pragma once

// Number text shared by the text forms of the math values. Those forms are for people: the
// text value syntax of saved files writes numbers that read back exactly, and is elsewhere.

#include "core/string/ustring.h"

// A whole number without a point ("1", "-3", "0" for -0.0); otherwise six decimals, fewer for
// values above 10 as their integer digits grow, with trailing zeros dropped. Negative values
// always get six decimals. NaN and the infinities read "nan", "inf" and "-inf".
String num_real_text(double p_value);
