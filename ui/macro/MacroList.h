// The macro editor's plain rules: the row geometry in pixels, the list of the shown key's records with its
// first visible row and selection, every edit the user can make (move, delete, delete all, a delay, the
// fixed-delay setting, records placed by the recorder), the modified flag, and the undo history behind
// Ctrl+Z / Ctrl+Y. The window (win32/MacroWnd.h) draws and routes input; it decides nothing itself.
//
// The undo history keeps whole states (records, fixed-delay setting, selection, first row) rather than
// inverse operations: a macro holds at most 256 small records, so a copy per step is cheap and an undo can
// never drift from what the user saw. A recording is one step. Loading another key clears the history.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/profile/ProfileTypes.h"

namespace macro {

inline constexpr int kVisibleRows = 9;
inline constexpr int kWheelRows = 3;
inline constexpr int kMinRowDelay = 10;  // the delay pop-up's clamp
inline constexpr int kMaxRowDelay = 32768;
inline constexpr size_t kUndoSteps = 200;  // oldest steps are forgotten beyond this
// When the editor fades in, each visible row waits this much longer than the row above it.
inline constexpr double kFadeInRowStagger = 0.005;

// Positions of the editor in pixels: the design values of the 1920 x 1080 skin scaled by one rule.
struct MacroLayout {
    int width = 0;  // the window (design 701)
    int rowHeight = 0, listTop = 0, listLeft = 0, listRight = 0;
    int listAreaWidth = 0;  // the rows' area from listLeft, the selected bar's right end included
    int iconX = 0, iconOffsetY = 0;
    int textX = 0, textWidth = 0, delayTextX = 0;
    int selectedBarX = 0, selectedBarWidth = 0;
    int moveDownX = 0, moveUpX = 0, deleteX = 0, buttonOffsetY = 0;
    int delayColumnLeft = 0, delayColumnRight = 0;
    int popupX = 0, popupOffsetY = 0, popupWidth = 0, popupHeight = 0;
    int hintX = 0, hintOffsetY = 0, hintWidth = 0;
    // The Delete-all button's caption box, inside the button: right of the bin icon, one line high.
    int deleteAllCaptionX = 0, deleteAllCaptionY = 0, deleteAllCaptionWidth = 0, deleteAllCaptionHeight = 0;

    // scale turns a design value into pixels (ScaleLayout in the program).
    static MacroLayout Make(const std::function<int(int)>& scale);

    int RowTop(int screenRow) const { return listTop + rowHeight * screenRow; }
    int ListHeight() const { return rowHeight * kVisibleRows; }
    // The screen row 0..8 under the point, or -1 (outside the list, or exactly on a border line).
    int RowAt(int x, int y) const;
    bool InListArea(int x, int y) const;
    bool InDelayColumn(int x) const { return delayColumnLeft < x && x < delayColumnRight; }
};

enum class RowButton { None, MoveDown, MoveUp, Delete };

// The row button under the point on the screen row (buttons of buttonWidth x buttonHeight; borders miss).
RowButton RowButtonAt(const MacroLayout& layout, int screenRow, int x, int y, int buttonWidth, int buttonHeight);

// The first visible row held to 0 .. max(0, count - 9).
int ClampViewBegin(int begin, int count);

// One row of the editor's fade-in: where it stands on the editor, where its picture starts in the key view
// strip (record r's row at r x row height), and how long it holds before it fades.
struct FadeInRow {
    int x = 0, y = 0, width = 0, height = 0;
    int stripY = 0;
    double delay = 0;
    friend bool operator==(const FadeInRow&, const FadeInRow&) = default;
};
// The rows that fade in for count records with firstVisible as the first visible record: the first
// min(count, 9) screen rows, row i held i x kFadeInRowStagger. They show the records from the first visible
// one as the list will show it (held inside the list, so a stale first row never reads above the strip or
// below the last record).
std::vector<FadeInRow> KeyRecordFadeInRows(const MacroLayout& layout, int count, int firstVisible);

// The delay a typed value stores: 10 at or below 10, 32768 at or above, the value otherwise.
int ClampRowDelay(int typed);
// The hint beside the delay pop-up, the clamp's bounds: "(10 ms - 32768 ms)". Digits and "ms" read the same
// in every language of the editor, so it is no language text.
std::wstring RowDelayHint();

struct FixedDelaySetting {
    bool on = false;
    int value = 400;
    friend bool operator==(const FixedDelaySetting&, const FixedDelaySetting&) = default;
};

// Where the recorder put a record.
enum class Placement { Dropped, Appended, Inserted };

class CMacroList {
public:
    // A new key: its records, the first row selected (none when empty), the view at the top, not modified,
    // no history. The fixed-delay setting is the editor's and is kept.
    void Load(std::vector<KEY_RECORD> records);

    const std::vector<KEY_RECORD>& Records() const { return m_state.records; }
    int Count() const { return static_cast<int>(m_state.records.size()); }
    int ViewBegin() const { return m_state.viewBegin; }
    int Selection() const { return m_state.selection; }
    const FixedDelaySetting& FixedDelay() const { return m_state.fixed; }
    bool IsSelectionVisible() const;

    // The records differ from those loaded (or last taken by the host through ClearModified).
    bool Modified() const { return m_state.records != m_baseline; }
    void ClearModified() { m_baseline = m_state.records; }

    // View and selection (no history).
    void SetViewBegin(int begin) { m_state.viewBegin = ClampViewBegin(begin, Count()); }
    bool CanPage(bool down) const;
    // Moves the view by rows when CanPage allows; true when it was allowed.
    bool Page(bool down, int rows);
    // The arrow keys: the selection moves by one inside the list, the view follows by a page. False when
    // there is no selection.
    bool MoveSelection(bool down);
    void Select(int index);
    void Deselect() { m_state.selection = -1; }

    // Edits of the selected row; false (nothing changed) when they do not apply.
    bool MoveSelectedUp();
    bool MoveSelectedDown();
    bool DeleteSelected();
    // Empties the list; false when it was empty.
    bool DeleteAll();
    // Stores the clamped typed delay in the record; false when the typed value is its delay already or the
    // clamped value changes nothing.
    bool SetDelay(int index, int typed);
    // A change of the fixed-delay switch or value; false when it is the current one.
    bool SetFixedDelay(const FixedDelaySetting& setting);

    // Recording: Begin notes where records go (after the selected row, else at the end); Place puts one
    // record there (dropped at 256) and keeps the newest in view; End makes the recording one undo step.
    void BeginRecording();
    Placement Place(const KEY_RECORD& record);
    void EndRecording();
    bool IsRecording() const { return m_bRecording; }
    int AppendIndex() const { return m_nAppendIndex; }

    bool CanUndo() const { return !m_undo.empty() && !m_bRecording; }
    bool CanRedo() const { return !m_redo.empty() && !m_bRecording; }
    bool Undo();
    bool Redo();

private:
    struct State {
        std::vector<KEY_RECORD> records;
        FixedDelaySetting fixed;
        int selection = -1;
        int viewBegin = 0;
    };
    void PushUndo(State before);

    State m_state;
    std::vector<KEY_RECORD> m_baseline;
    std::vector<State> m_undo;
    std::vector<State> m_redo;
    State m_beforeRecording;
    bool m_bRecording = false;
    int m_nAppendIndex = 0;
};

}  // namespace macro
