#include "core/input/shortcut.h"

#include "tests/core/input/input_fixture.h"

TEST_F(InputTest, ShortcutHello) {
	Ref<Shortcut> shortcut;
	shortcut.instantiate();
	EXPECT_EQ(to_std(shortcut->get_as_text()), "None");
	EXPECT_FALSE(shortcut->has_valid_event());

	Array events;
	events.push_back(Variant());
	events.push_back(Variant(make_key(KEY_S | KEY_MASK_CTRL).ptr()));
	events.push_back(Variant(make_key(KEY_F1).ptr()));
	shortcut->set_events(events);
	EXPECT_EQ(to_std(shortcut->get_as_text()), "Ctrl+S");
	EXPECT_TRUE(shortcut->matches_event(make_key(KEY_F1)));
	EXPECT_FALSE(shortcut->matches_event(make_key(KEY_F1 | KEY_MASK_SHIFT)));
}

TEST_F(InputTest, ShortcutEventsMatchTheirOwnShortcutOnly) {
	Ref<Shortcut> shortcut, other;
	shortcut.instantiate();
	other.instantiate();
	Ref<InputEventShortcut> carrier;
	carrier.instantiate();
	carrier->set_shortcut(shortcut);
	EXPECT_TRUE(shortcut->matches_event(carrier));
	EXPECT_FALSE(other->matches_event(carrier));
}

// The events array is shared with the caller, who can slip in an event carrying the shortcut
// itself; asking it must not go round for ever.
TEST_F(InputTest, ShortcutThatHoldsItselfStillAnswers) {
	Ref<Shortcut> shortcut;
	shortcut.instantiate();
	Array events;
	shortcut->set_events(events);
	Ref<InputEventShortcut> self;
	self.instantiate();
	self->set_shortcut(shortcut);
	events.push_back(Variant(self.ptr()));
	events.push_back(Variant(make_key(KEY_F2).ptr()));

	EXPECT_EQ(to_std(shortcut->get_as_text()), "F2");
	EXPECT_EQ(to_std(self->as_text()), "Input Event with Shortcut=F2");
	EXPECT_FALSE(shortcut->matches_event(make_key(KEY_F3)));
	EXPECT_TRUE(shortcut->matches_event(make_key(KEY_F2)));
	// Break the cycle so both are freed.
	events.clear();
}

TEST_F(InputTest, ShortcutErrors) {
	ReportCapture capture;
	Ref<Shortcut> shortcut;
	shortcut.instantiate();
	Array good;
	good.push_back(Variant(make_key(KEY_A).ptr()));
	shortcut->set_events(good);

	Ref<InputEventShortcut> carrier;
	carrier.instantiate();
	Array bad;
	bad.push_back(Variant(make_key(KEY_B).ptr()));
	bad.push_back(Variant(make_key(KEY_C).ptr()));
	bad.push_back(Variant(carrier.ptr()));
	shortcut->set_events(bad);
	EXPECT_EQ(capture.last_error(), "Condition \"ies.is_valid()\" is true.");
	EXPECT_EQ(capture.reports.back().message, "Cannot set a shortcut event to an instance of InputEventShortcut.");
	EXPECT_EQ(to_std(shortcut->get_as_text()), "A");
}
