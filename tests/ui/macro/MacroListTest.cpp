/*
 * Tests the macro editor's list model and its layout helpers: hit-testing rows and row buttons,
 * holding the first visible row inside the list, the fade-in strip, paging and arrow navigation,
 * moving and deleting rows, delay clamping, recording, and undo and redo. Word turns a string into
 * records whose nUsbKeyId is the character, and Letters reads it back, so record order is compared
 * as text. Each test builds its own CMacroList and calls Load first. Load selects the first row,
 * starts the list unmodified, and clears the history, which later calls rely on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/macro/MacroList.h"
#include "ui/toolkit/SkinScaling.h"

namespace {

using macro::CMacroList;
using macro::FixedDelaySetting;
using macro::MacroLayout;
using macro::Placement;
using macro::RowButton;

// Records named by one letter each (kept in nUsbKeyId) so a list reads as a word.
std::vector<KEY_RECORD> Word(const std::string& letters, int delay = 100) {
    std::vector<KEY_RECORD> records;
    for (char c : letters) {
        KEY_RECORD r;
        // The character itself is the key id, so Letters can recover the order after moves,
        // inserts and deletes.
        r.nUsbKeyId = c;
        r.nDelay = delay;
        records.push_back(r);
    }
    return records;
}
std::string Letters(const std::vector<KEY_RECORD>& records) {
    std::string s;
    // Truncating the key id back to a char inverts Word exactly, because Word only stored chars.
    for (const KEY_RECORD& r : records) s += static_cast<char>(r.nUsbKeyId);
    return s;
}
std::string Alphabet(int n) {
    std::string s;
    // Gives n distinct consecutive characters from '!', so every record in the list is unique and
    // any reordering shows in Letters.
    for (int i = 0; i < n; ++i) s += static_cast<char>('!' + i);
    return s;
}

MacroLayout LayoutAt(float skinRate, float dpiRate) {
    // Every design-pixel value the layout needs passes through ScaleLayoutWith with the same two
    // rates, so one layout can be built for any skin and DPI pair.
    return MacroLayout::Make([=](int v) { return ScaleLayoutWith(v, skinRate, dpiRate); });
}

// At 1.0 and 1.0, rows are 25 pixels high from y 44. A point hits a row only strictly inside its
// borders: row 0 takes y 45 to 68, and y 69 is the border before row 1. Across, the hit area runs
// from x 4 to 670. Row 8 ends at y 268, so 269 hits nothing.
TEST(MacroLayoutTest, PointsOnRowBordersAndOutsideTheListHitNoRow) {
    struct Case {
        float skin, dpi;
        int x, y, row;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 100, 45, 0},
        {1.0f, 1.0f, 100, 68, 0},
        {1.0f, 1.0f, 100, 44, -1},
        {1.0f, 1.0f, 100, 69, -1},
        {1.0f, 1.0f, 100, 70, 1},
        {1.0f, 1.0f, 670, 268, 8},
        {1.0f, 1.0f, 670, 269, -1},
        {1.0f, 1.0f, 3, 50, -1},
        {1.0f, 1.0f, 671, 50, -1},
        {1.0f, 1.0f, 4, 50, 0},
        // 125 %: rows of 31 from 55; 2.5 (the 4k set): rows of 62 from 110, the list ends at x 1677.
        {1.0f, 1.25f, 100, 86, -1},
        {1.0f, 1.25f, 100, 87, 1},
        {1.0f, 1.25f, 100, 333, 8},
        {1.0f, 1.25f, 100, 334, -1},
        {2.5f, 1.0f, 100, 171, 0},
        {2.5f, 1.0f, 100, 172, -1},
        {2.5f, 1.0f, 100, 173, 1},
        {2.5f, 1.0f, 1676, 200, 1},
        {2.5f, 1.0f, 1677, 200, -1},
    };
    for (const Case& c : cases) {
        // The streamed rates and point identify which case failed inside the single loop.
        EXPECT_EQ(LayoutAt(c.skin, c.dpi).RowAt(c.x, c.y), c.row) << c.skin << "/" << c.dpi << " " << c.x << "," << c.y;
    }
}

TEST(MacroLayoutTest, RowButtonsAreHitInsideTheirBordersOnly) {
    const MacroLayout l = LayoutAt(1.0f, 1.0f);  // buttons 24 x 20 at x 565, 605, 653; row 2 top 94, buttons from 96
    struct Case {
        int x, y;
        RowButton hit;
    };
    // Hits are strictly inside each 24 x 20 button. MoveDown at x 565 takes x 566 to 588. MoveUp's
    // top border is y 96, so y 97 is the first hit. Delete stops before y 116, which is 96 + 20.
    const Case cases[] = {
        {566, 100, RowButton::MoveDown}, {565, 100, RowButton::None},  {588, 100, RowButton::MoveDown},
        {589, 100, RowButton::None},     {610, 97, RowButton::MoveUp}, {610, 96, RowButton::None},
        {660, 115, RowButton::Delete},   {660, 116, RowButton::None},  {300, 100, RowButton::None}};
    for (const Case& c : cases) EXPECT_EQ(macro::RowButtonAt(l, 2, c.x, c.y, 24, 20), c.hit) << c.x << "," << c.y;
}

// The first visible row is held between 0 and count - 9, and never below 0. For example, 5 of 12
// becomes 3, any start with fewer than nine rows becomes 0, and 250 of 256 becomes 247.
TEST(MacroListTest, ViewIsHeldInsideTheList) {
    struct Case {
        int begin, count, held;
    };
    const Case cases[] = {{-1, 0, 0}, {-5, 20, 0}, {5, 8, 0}, {5, 12, 3}, {3, 12, 3}, {2, 12, 2}, {250, 256, 247}};
    for (const Case& c : cases) EXPECT_EQ(macro::ClampViewBegin(c.begin, c.count), c.held) << c.begin << "/" << c.count;
}

TEST(MacroLayoutTest, FadeInShowsTheVisibleRowsFromTheFirstVisibleRecordOneAfterAnother) {
    // count records, first visible record f: how many rows fade and from which record the strip is read.
    struct Case {
        int count, first, rows, fromRecord;
    };
    const Case cases[] = {
        {0, 0, 0, 0},    {1, 0, 1, 0},    {8, 0, 8, 0},       {8, 5, 8, 0},  // fewer than nine: from the top
        {9, 0, 9, 0},    {9, 4, 9, 0},                                       // nine: the view cannot move
        {20, 0, 9, 0},   {20, 6, 9, 6},   {20, 11, 9, 11},                   // twenty: top, middle, end
        {20, 15, 9, 11}, {20, 19, 9, 11},                                    // past the end: the last nine
        {20, -1, 9, 0},  {20, 20, 9, 11}, {256, 250, 9, 247},                // a stale first row is held
    };
    // Running at two skins shows that every geometry value comes from the layout and not from
    // fixed numbers.
    for (float skin : {1.0f, 2.5f}) {
        const MacroLayout l = LayoutAt(skin, 1.0f);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "skin " << skin << ", " << c.count << " records from " << c.first);
            const std::vector<macro::FadeInRow> rows = macro::KeyRecordFadeInRows(l, c.count, c.first);
            // ASSERT and not EXPECT, so the loop below never indexes past the rows returned.
            ASSERT_EQ(static_cast<int>(rows.size()), c.rows);
            for (int i = 0; i < c.rows; ++i) {
                const macro::FadeInRow& row = rows[static_cast<size_t>(i)];
                EXPECT_EQ(row.x, l.listLeft);
                EXPECT_EQ(row.y, l.listTop + i * l.rowHeight) << i;
                EXPECT_EQ(row.width, l.listAreaWidth);
                EXPECT_EQ(row.height, l.rowHeight);
                // stripY is the record's offset in a strip of all rows, one row height each. The
                // first record read is held like ClampViewBegin, so a first row of 15 of 20 reads
                // from record 11.
                EXPECT_EQ(row.stripY, (c.fromRecord + i) * l.rowHeight) << i;
                // Each row starts 0.005 later than the row above it.
                EXPECT_DOUBLE_EQ(row.delay, i * 0.005) << i;
            }
        }
    }
    // In design pixels: rows of 25 from 44 over the list's 674 pixels, the third of twenty from 6 at strip 200.
    const macro::FadeInRow third = macro::KeyRecordFadeInRows(LayoutAt(1.0f, 1.0f), 20, 6)[2];
    // Third row, i = 2: y = 44 + 2 * 25 = 94, stripY = (6 + 2) * 25 = 200, delay = 2 * 0.005 =
    // 0.01.
    EXPECT_EQ(third, (macro::FadeInRow{3, 94, 674, 25, 200, 0.01}));
}

TEST(MacroListTest, PagingMovesByNineOrThreeAndStopsAtTheEnds) {
    CMacroList list;
    list.Load(Word(Alphabet(12)));
    // Page returns whether the view moved, so paging into an end it already sits at returns false.
    EXPECT_FALSE(list.Page(false, 9));  // already at the top
    // A page of nine from 0 is held at 12 - 9 = 3.
    EXPECT_TRUE(list.Page(true, 9));
    EXPECT_EQ(list.ViewBegin(), 3);  // rows 3..11
    EXPECT_FALSE(list.Page(true, 9));
    EXPECT_TRUE(list.Page(false, 3));
    EXPECT_EQ(list.ViewBegin(), 0);

    list.Load(Word(Alphabet(30)));
    // Wheel steps of three from 0 reach 21, which is 30 - 9; the next step returns false.
    for (int expected : {3, 6, 9, 12, 15, 18, 21}) {
        ASSERT_TRUE(list.Page(true, macro::kWheelRows));
        EXPECT_EQ(list.ViewBegin(), expected);
    }
    EXPECT_FALSE(list.Page(true, 3));

    list.Load(Word(Alphabet(8)));  // fewer than nine rows never page
    EXPECT_FALSE(list.Page(true, 9));
    EXPECT_FALSE(list.Page(false, 9));
}

TEST(MacroListTest, ArrowKeysMoveTheSelectionAndTheViewFollowsByAPage) {
    CMacroList list;
    list.Load(Word(Alphabet(20)));
    EXPECT_EQ(list.Selection(), 0);  // loading selects the first row
    // Moving up from the first row still returns true while the selection stays at 0. False comes
    // only with no selection or an empty list, as checked below.
    EXPECT_TRUE(list.MoveSelection(false));
    EXPECT_EQ(list.Selection(), 0);
    for (int i = 0; i < 8; ++i) list.MoveSelection(true);
    EXPECT_EQ(list.ViewBegin(), 0);
    list.MoveSelection(true);  // row 9 leaves the view: it moves by nine
    EXPECT_EQ(list.Selection(), 9);
    EXPECT_EQ(list.ViewBegin(), 9);
    // From 9, twelve moves stop at the last row, 19, and the view is held at 20 - 9 = 11.
    for (int i = 0; i < 12; ++i) list.MoveSelection(true);
    EXPECT_EQ(list.Selection(), 19);
    EXPECT_EQ(list.ViewBegin(), 11);  // held at count - 9
    // Nine moves up from 19 give 10. That row is above the view's top, 11, so the view moves back
    // a page to 2.
    for (int i = 0; i < 9; ++i) list.MoveSelection(false);
    EXPECT_EQ(list.Selection(), 10);
    EXPECT_EQ(list.ViewBegin(), 2);  // 11 - 9

    list.Deselect();
    EXPECT_FALSE(list.MoveSelection(true));
    list.Load({});
    EXPECT_EQ(list.Selection(), -1);
    EXPECT_FALSE(list.MoveSelection(true));
}

TEST(MacroListTest, MovesAndDeletesFollowTheSelectionRules) {
    CMacroList list;
    list.Load(Word("ABC"));
    EXPECT_FALSE(list.MoveSelectedUp());  // the first row cannot go up
    list.Select(2);
    EXPECT_FALSE(list.MoveSelectedDown());  // nor the last down
    // C at row 2 moves up to give ACB, and the selection follows the moved row.
    EXPECT_TRUE(list.MoveSelectedUp());
    EXPECT_EQ(Letters(list.Records()), "ACB");
    EXPECT_EQ(list.Selection(), 1);

    // Moving down past the bottom of the view scrolls it by one.
    list.Load(Word(Alphabet(12)));
    // The view shows rows 0 to 8. Moving row 8 down to 9 shifts the view by one row, not by a
    // page.
    list.Select(8);
    EXPECT_TRUE(list.MoveSelectedDown());
    EXPECT_EQ(list.Selection(), 9);
    EXPECT_EQ(list.ViewBegin(), 1);
    // Moving up past the top scrolls it back.
    list.SetViewBegin(3);
    list.Select(3);
    EXPECT_TRUE(list.MoveSelectedUp());
    EXPECT_EQ(list.ViewBegin(), 2);

    // Deleting near the end pulls the view back; the selection is cleared.
    list.Load(Word(Alphabet(12)));
    // View 3 is the highest allowed for 12 rows. After the delete, 11 rows allow at most 2, so the
    // view is pulled back.
    list.SetViewBegin(3);
    list.Select(11);
    EXPECT_TRUE(list.DeleteSelected());
    EXPECT_EQ(list.Count(), 11);
    EXPECT_EQ(list.ViewBegin(), 2);
    EXPECT_EQ(list.Selection(), -1);
    // With the selection cleared, there is nothing to delete.
    EXPECT_FALSE(list.DeleteSelected());

    list.Load(Word("A"));
    // Load selected the only row, so it can be deleted at once, leaving an empty list with view 0.
    EXPECT_TRUE(list.DeleteSelected());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ViewBegin(), 0);
    // DeleteAll on an empty list reports no change.
    EXPECT_FALSE(list.DeleteAll());
}

// Typed delays are held to 10 to 32768. A value equal to the stored one is no change, even outside
// that range: 5 stays 5. Otherwise the clamped value is compared: 3 clamps to 10, which a stored
// 10 already holds, so nothing changes.
TEST(MacroListTest, TypedDelaysAreClampedAndAnUnchangedDelayIsNoChange) {
    struct Case {
        int old, typed;
        bool changed;
        int stored;
    };
    const Case cases[] = {{100, 5, true, 10},           {100, 40000, true, 32768}, {100, 100, false, 100},
                          {100, 1200, true, 1200},      {100, 10, true, 10},       {10, 3, false, 10},
                          {32768, 99999, false, 32768}, {5, 5, false, 5},          {100, 0, true, 10}};
    for (const Case& c : cases) {
        CMacroList list;
        list.Load(Word("AB", c.old));
        EXPECT_EQ(list.SetDelay(1, c.typed), c.changed) << c.old << " <- " << c.typed;
        EXPECT_EQ(list.Records()[1].nDelay, c.stored);
        // Load starts unmodified, so Modified reflects exactly this one SetDelay.
        EXPECT_EQ(list.Modified(), c.changed);
    }
}

// The hint beside the pop-up tells the range a typed delay is clamped to: the lowest and the highest delay
// that typing can store.
TEST(MacroListTest, DelayHintNamesTheBoundsOfTheClamp) {
    CMacroList list;
    list.Load(Word("AB", 100));
    // Typing values far outside the range stores the clamp's bounds, so the hint is checked
    // against what the clamp really does.
    list.SetDelay(0, -5);
    list.SetDelay(1, 1000000);
    const std::wstring expected = L"(" + std::to_wstring(list.Records()[0].nDelay) + L" ms - " +
                                  std::to_wstring(list.Records()[1].nDelay) + L" ms)";
    EXPECT_EQ(macro::RowDelayHint(), expected);
    // Pins the bounds themselves, so a shift in both the clamp and the hint is caught too.
    EXPECT_EQ(macro::RowDelayHint(), L"(10 ms - 32768 ms)");
}

TEST(MacroListTest, RecordingInsertsAfterTheSelectedRowOrAppendsAndStopsAt256) {
    CMacroList list;
    list.Load(Word("ABCDEFGHIJ"));
    list.Select(3);
    // With row 3 (D) selected, recorded strokes go in after it.
    list.BeginRecording();
    EXPECT_FALSE(list.Page(true, 3));  // the list ignores paging while recording
    // Each stroke goes in after the previous inserted one, so xyz keep their order and the
    // selection stays on D.
    for (char c : std::string("xyz")) EXPECT_EQ(list.Place(Word(std::string(1, c))[0]), Placement::Inserted);
    EXPECT_EQ(Letters(list.Records()), "ABCDxyzEFGHIJ");
    EXPECT_EQ(list.Selection(), 3);
    list.EndRecording();

    list.Deselect();
    list.BeginRecording();
    // With no selection, a stroke is appended at the end.
    EXPECT_EQ(list.Place(Word("q")[0]), Placement::Appended);
    EXPECT_EQ(Letters(list.Records()), "ABCDxyzEFGHIJq");
    // 14 rows, and the view begins at 14 - 9 = 5.
    EXPECT_EQ(list.ViewBegin(), 5);  // the newest rows in view
    list.EndRecording();

    // 255 rows leave room for exactly one more before the cap of 256; any stroke after that is
    // Dropped.
    list.Load(Word(std::string(255, 'a')));
    list.Deselect();
    list.BeginRecording();
    EXPECT_EQ(list.Place(Word("b")[0]), Placement::Appended);
    EXPECT_EQ(list.Place(Word("c")[0]), Placement::Dropped);
    EXPECT_EQ(list.Count(), 256);
    EXPECT_EQ(list.Records().back().nUsbKeyId, 'b');
    list.EndRecording();
}

// Edit sequences and what the list holds, whether it counts as modified and what undo / redo allow after
// each step.
struct Step {
    // Step labels each failure message.
    const char* what;
    std::function<bool(CMacroList&)> act;
    // The value the act must return.
    bool result;
    // The list's expected records, read as Letters.
    const char* letters;
    // The expected Modified flag after the step.
    bool modified;
};

// Each letter becomes its own placed stroke. Returning true lets a recording fit Step's bool
// action.
bool Record(CMacroList& list, const std::string& letters) {
    list.BeginRecording();
    for (char c : letters) list.Place(Word(std::string(1, c))[0]);
    list.EndRecording();
    return true;
}

TEST(MacroListTest, UndoAndRedoWalkTheHistoryAndTheModifiedFlagFollows) {
    auto undo = [](CMacroList& l) { return l.Undo(); };
    auto redo = [](CMacroList& l) { return l.Redo(); };
    // The comma operator gives the Step a true result, since Select's return value is not used.
    auto select = [](int i) { return [=](CMacroList& l) { return l.Select(i), true; }; };
    auto up = [](CMacroList& l) { return l.MoveSelectedUp(); };
    auto down = [](CMacroList& l) { return l.MoveSelectedDown(); };
    auto del = [](CMacroList& l) { return l.DeleteSelected(); };
    auto delay = [](int i, int v) { return [=](CMacroList& l) { return l.SetDelay(i, v); }; };
    auto record = [](const char* s) { return [=](CMacroList& l) { return Record(l, s); }; };

    struct Sequence {
        const char* name;
        const char* loaded;
        std::vector<Step> steps;
    };
    // Modified compares the records with the loaded state and not with the place in the history.
    // Moving down and then back up is therefore unmodified, and undoing the first delete returns
    // to unmodified. A step whose act returns false adds nothing to undo.
    const std::vector<Sequence> sequences = {
        {"delete then undo returns to the loaded state",
         "ABC",
         {{"select B", select(1), true, "ABC", false},
          {"delete", del, true, "AC", true},
          {"undo", undo, true, "ABC", false},
          {"redo", redo, true, "AC", true},
          {"redo again", redo, false, "AC", true},
          {"undo", undo, true, "ABC", false},
          {"undo past the start", undo, false, "ABC", false}}},
        {"a new edit forgets what could be redone",
         "ABC",
         {{"delay", delay(0, 500), true, "ABC", true},
          {"undo", undo, true, "ABC", false},
          {"move down", down, true, "BAC", true},
          {"redo", redo, false, "BAC", true}}},
        {"moving back by hand is unmodified too, and both moves are undone one by one",
         "ABC",
         {{"down", down, true, "BAC", true},
          {"up", up, true, "ABC", false},
          {"undo", undo, true, "BAC", true},
          {"undo", undo, true, "ABC", false}}},
        {"a recording is one step, delete all another",
         "AB",
         {{"record", record("xyz"), true,
           "Axyz"
           "B",
           true},
          {"delete all", [](CMacroList& l) { return l.DeleteAll(); }, true, "", true},
          {"delete all again", [](CMacroList& l) { return l.DeleteAll(); }, false, "", true},
          {"undo", undo, true, "AxyzB", true},
          {"undo", undo, true, "AB", false},
          {"redo", redo, true, "AxyzB", true}}},
        {"a recording that made nothing is no step",
         "AB",
         {{"record nothing", record(""), true, "AB", false}, {"undo", undo, false, "AB", false}}},
        {"an unchanged delay is no step",
         "AB",
         {{"same delay", delay(1, 100), false, "AB", false}, {"undo", undo, false, "AB", false}}},
    };
    for (const Sequence& sequence : sequences) {
        CMacroList list;
        list.Load(Word(sequence.loaded));
        for (const Step& step : sequence.steps) {
            // Every step checks the return value, the records and Modified, so each sequence is
            // traced state by state.
            EXPECT_EQ(step.act(list), step.result) << sequence.name << ": " << step.what;
            EXPECT_EQ(Letters(list.Records()), step.letters) << sequence.name << ": " << step.what;
            EXPECT_EQ(list.Modified(), step.modified) << sequence.name << ": " << step.what;
        }
    }
}

TEST(MacroListTest, UndoRestoresSelectionAndFixedDelayAndLoadingClearsTheHistory) {
    CMacroList list;
    list.Load(Word(Alphabet(20)));
    list.SetViewBegin(9);
    list.Select(12);
    ASSERT_TRUE(list.DeleteSelected());
    // SetFixedDelay returns whether the setting changed, so repeating the same setting returns
    // false and adds no step.
    ASSERT_TRUE(list.SetFixedDelay({true, 800}));
    EXPECT_FALSE(list.SetFixedDelay({true, 800}));
    EXPECT_TRUE(list.Undo());
    // Undo restores the setting held before, {false, 400}.
    EXPECT_EQ(list.FixedDelay(), (FixedDelaySetting{false, 400}));
    // The delete is still in effect, so the records still differ from the loaded ones.
    EXPECT_TRUE(list.Modified());  // the fixed delay is no part of the key's records
    EXPECT_TRUE(list.Undo());
    EXPECT_EQ(list.Count(), 20);
    // Undoing the delete restores the selected row and the view as they were when the delete
    // happened.
    EXPECT_EQ(list.Selection(), 12);
    EXPECT_EQ(list.ViewBegin(), 9);
    EXPECT_TRUE(list.Redo());

    // Once the host took the records, they are what "unmodified" means.
    list.ClearModified();
    EXPECT_FALSE(list.Modified());
    EXPECT_TRUE(list.Undo());
    EXPECT_TRUE(list.Modified());

    // Undo waits while a recording runs.
    list.BeginRecording();
    EXPECT_FALSE(list.Undo());
    list.EndRecording();

    // The fixed delay changes just before Load, to show that Load clears the history but keeps
    // this setting.
    ASSERT_TRUE(list.SetFixedDelay({true, 800}));
    list.Load(Word("AB"));
    EXPECT_FALSE(list.Undo());
    EXPECT_FALSE(list.Redo());
    EXPECT_EQ(list.FixedDelay(), (FixedDelaySetting{true, 800}));  // the editor's setting survives a load
}

TEST(MacroListTest, HistoryKeepsTheNewestStepsOnly) {
    CMacroList list;
    list.Load(Word("A", 100));
    // kUndoSteps + 50 edits, each with a new value 200 + i, so each one counts as a step.
    for (int i = 0; i < static_cast<int>(macro::kUndoSteps) + 50; ++i) ASSERT_TRUE(list.SetDelay(0, 200 + i));
    int undone = 0;
    while (list.Undo()) ++undone;
    EXPECT_EQ(undone, static_cast<int>(macro::kUndoSteps));
    // Only kUndoSteps edits can be undone. Undoing all of them leaves the value set by i = 49,
    // which is 200 + 49 = 249.
    EXPECT_EQ(list.Records()[0].nDelay, 249);  // the value after step 50: the first fifty steps were forgotten
}

}  // namespace
