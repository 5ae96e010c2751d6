#include "core/variant/variant_parser.h"

#include <gtest/gtest.h>

TEST(VariantParser, Hello) {
	VariantParser::StreamString ss;
	ss.text = "[1, 2.5, \"three\"]";
	Variant v;
	String err;
	int line = 1;
	ASSERT_EQ(VariantParser::parse(&ss, v, err, line), OK);
	String out;
	VariantWriter::write_variant_to_string(v, out);
	EXPECT_EQ(out, "[1, 2.5, \"three\"]");
}
