/*
 * Keeps the macro editor's rules apart from any window. MacroLayout turns design coordinates into
 * pixels and hit-tests rows and row buttons. CMacroList holds the records, selection, first
 * visible row and fixed-delay setting together in one State. Every edit checks its preconditions,
 * copies the whole State onto m_undo through PushUndo, and only then changes m_state, so Undo and
 * Redo just trade whole States between the two stacks. Recording sits between BeginRecording and
 * EndRecording: Place adds records without history, and EndRecording pushes the snapshot taken at
 * the start as one step.
 */
#include "ui/macro/MacroList.h"

#include <algorithm>
#include <utility>

namespace macro {

MacroLayout MacroLayout::Make(const std::function<int(int)>& scale) {
    // Right-hand positions are written as W minus a distance, so they are measured from the
    // window's right edge; with an identity scale moveDownX is 565, moveUpX 605 and deleteX 653.
    constexpr int W = 701;
    MacroLayout l;
    l.width = scale(W);
    l.rowHeight = scale(25);
    l.listTop = scale(44);
    l.listLeft = scale(3);
    l.listRight = scale(671);
    // The extra 6 reaches the selected bar's right end: with an identity scale 671 - 3 + 6 = 674,
    // so the area runs from 3 to 677, as does the bar from 6 to 6 + 671.
    l.listAreaWidth = l.listRight - l.listLeft + scale(6);
    l.iconX = scale(49);
    l.iconOffsetY = scale(2);
    l.textX = scale(77);
    l.textWidth = scale(214);
    l.delayTextX = scale(W - 440);
    l.selectedBarX = scale(6);
    l.selectedBarWidth = scale(671);
    l.moveDownX = scale(W - 136);
    l.moveUpX = scale(W - 96);
    l.deleteX = scale(W - 48);
    l.buttonOffsetY = scale(2);
    // The delay column and the pop-up share left edge and width, both 398 to 448 with an identity
    // scale, so the edit box covers the column that was clicked.
    l.delayColumnLeft = scale(W - 303);
    l.delayColumnRight = scale(W - 253);
    l.popupX = scale(W - 303);
    l.popupOffsetY = scale(4);
    l.popupWidth = scale(50);
    l.popupHeight = scale(18);
    l.hintX = scale(W - 223);
    l.hintOffsetY = scale(2);
    l.hintWidth = scale(190);  // room for "(10 ms - 32768 ms)" on one line, up to the list's right edge
    l.deleteAllCaptionX = scale(28);
    l.deleteAllCaptionY = scale(1);
    l.deleteAllCaptionWidth = scale(101);
    l.deleteAllCaptionHeight = scale(38);
    return l;
}

bool MacroLayout::InListArea(int x, int y) const {
    // Strict comparisons put every edge pixel outside; with an identity scale y must lie strictly
    // between 44 and 44 + 25 x 9 = 269.
    return listLeft < x && x < listRight && listTop < y && y < listTop + ListHeight();
}

int MacroLayout::RowAt(int x, int y) const {
    if (!(listLeft < x && x < listRight)) return -1;
    for (int k = 0; k < kVisibleRows; ++k) {
        // A y on the border between two rows belongs to neither: with listTop 44 and rowHeight 25,
        // y 70 is row 1 but y 69 gives -1.
        if (RowTop(k) < y && y < RowTop(k + 1)) return k;
    }
    return -1;
}

RowButton RowButtonAt(const MacroLayout& layout, int screenRow, int x, int y, int buttonWidth, int buttonHeight) {
    const int top = layout.RowTop(screenRow) + layout.buttonOffsetY;
    // One vertical test serves all three buttons, which stand on one line of the row.
    if (!(top < y && y < top + buttonHeight)) return RowButton::None;
    const std::pair<int, RowButton> buttons[] = {{layout.moveDownX, RowButton::MoveDown},
                                                 {layout.moveUpX, RowButton::MoveUp},
                                                 {layout.deleteX, RowButton::Delete}};
    // The first button whose span holds x wins, in the order MoveDown, MoveUp, Delete; edges miss
    // as in RowAt.
    for (const auto& [left, which] : buttons) {
        if (left < x && x < left + buttonWidth) return which;
    }
    return RowButton::None;
}

// The upper bound is the first row of the last full page: 20 records allow 0 to 11, fewer than 10
// allow only 0.
int ClampViewBegin(int begin, int count) { return std::clamp(begin, 0, std::max(0, count - kVisibleRows)); }

std::vector<FadeInRow> KeyRecordFadeInRows(const MacroLayout& layout, int count, int firstVisible) {
    std::vector<FadeInRow> rows;
    const int shown = std::clamp(count, 0, kVisibleRows);
    // The offset uses the clamped first row, as the list will show it: 20 records with
    // firstVisible 15 clamp to 11, so screen row 0 reads the strip at 11 x rowHeight.
    const int offset = ClampViewBegin(firstVisible, count) * layout.rowHeight;
    for (int i = 0; i < shown; ++i) {
        // Screen row i stands at RowTop(i) and shows strip row i below the offset; it waits i x
        // 0.005, so row 2 starts 0.01 after row 0.
        rows.push_back(FadeInRow{layout.listLeft, layout.RowTop(i), layout.listAreaWidth, layout.rowHeight,
                                 i * layout.rowHeight + offset, i * kFadeInRowStagger});
    }
    return rows;
}

int ClampRowDelay(int typed) {
    if (typed <= kMinRowDelay) return kMinRowDelay;
    if (typed >= kMaxRowDelay) return kMaxRowDelay;
    return typed;
}

std::wstring RowDelayHint() {
    return L"(" + std::to_wstring(kMinRowDelay) + L" ms - " + std::to_wstring(kMaxRowDelay) + L" ms)";
}

void CMacroList::Load(std::vector<KEY_RECORD> records) {
    // Records, selection, first row, baseline and both history stacks are reset together, so
    // nothing of the previous key can be undone into this one.
    m_state.records = std::move(records);
    m_state.selection = m_state.records.empty() ? -1 : 0;
    m_state.viewBegin = 0;
    m_baseline = m_state.records;
    m_undo.clear();
    m_redo.clear();
    m_bRecording = false;
}

bool CMacroList::IsSelectionVisible() const {
    const int s = m_state.selection;
    // Visible means inside the nine screen rows from viewBegin: with viewBegin 4 the selection
    // must be 4 to 12.
    return s >= 0 && s < Count() && s >= m_state.viewBegin && s <= m_state.viewBegin + kVisibleRows - 1;
}

bool CMacroList::CanPage(bool down) const {
    // With exactly 9 records viewBegin is clamped to 0, so both directions below still return
    // false.
    if (m_bRecording || Count() < kVisibleRows) return false;
    return down ? m_state.viewBegin < Count() - kVisibleRows : m_state.viewBegin > 0;
}

bool CMacroList::Page(bool down, int rows) {
    if (!CanPage(down)) return false;
    // SetViewBegin clamps, so a page past the end stops at the last full page: 20 records,
    // viewBegin 9, paging down 9 gives 11.
    SetViewBegin(m_state.viewBegin + (down ? rows : -rows));
    return true;
}

bool CMacroList::MoveSelection(bool down) {
    if (m_bRecording || m_state.selection < 0 || m_state.selection >= Count()) return false;
    int& s = m_state.selection;
    s = down ? std::min(Count() - 1, s + 1) : std::max(0, s - 1);
    int begin = m_state.viewBegin;
    // The view jumps a whole page when the selection leaves it, then the clamp pulls it back: 20
    // records, viewBegin 9, selection 17 to 18 asks for 18 and gets 11, which shows rows 11 to 19.
    if (s > begin + kVisibleRows - 1) begin += kVisibleRows;
    if (s < begin) begin -= kVisibleRows;
    SetViewBegin(begin);
    return true;
}

void CMacroList::Select(int index) {
    if (index >= 0 && index < Count()) m_state.selection = index;
}

void CMacroList::PushUndo(State before) {
    m_undo.push_back(std::move(before));
    // Beyond kUndoSteps the oldest step is dropped from the front; any new step empties the redo
    // stack.
    if (m_undo.size() > kUndoSteps) m_undo.erase(m_undo.begin());
    m_redo.clear();
}

bool CMacroList::MoveSelectedUp() {
    const int s = m_state.selection;
    if (m_bRecording || s < 1 || s >= Count()) return false;
    // The state is pushed before the swap, so Undo brings back both the old order and the old
    // selection.
    PushUndo(m_state);
    std::swap(m_state.records[s], m_state.records[s - 1]);
    m_state.selection = s - 1;
    // Moving the top visible row up scrolls the view one row so the moved record stays in sight.
    if (m_state.selection < m_state.viewBegin) SetViewBegin(m_state.viewBegin - 1);
    return true;
}

bool CMacroList::MoveSelectedDown() {
    const int s = m_state.selection;
    if (m_bRecording || s < 0 || s >= Count() - 1) return false;
    PushUndo(m_state);
    std::swap(m_state.records[s], m_state.records[s + 1]);
    m_state.selection = s + 1;
    // The view follows by one row only while it is not at its last full page already.
    if (m_state.viewBegin < Count() - kVisibleRows && m_state.selection > m_state.viewBegin + kVisibleRows - 1) {
        SetViewBegin(m_state.viewBegin + 1);
    }
    return true;
}

bool CMacroList::DeleteSelected() {
    const int s = m_state.selection;
    if (m_bRecording || s < 0 || s >= Count()) return false;
    PushUndo(m_state);
    m_state.records.erase(m_state.records.begin() + s);
    // The selection is dropped and the first row clamped again for the smaller count: 10 records
    // with viewBegin 1 leave 9, and the view goes to 0.
    m_state.selection = -1;
    SetViewBegin(m_state.viewBegin);
    return true;
}

bool CMacroList::DeleteAll() {
    if (m_bRecording || m_state.records.empty()) return false;
    PushUndo(m_state);
    m_state.records.clear();
    m_state.selection = -1;
    m_state.viewBegin = 0;
    return true;
}

bool CMacroList::SetDelay(int index, int typed) {
    if (m_bRecording || index < 0 || index >= Count()) return false;
    const int old = m_state.records[index].nDelay;
    // Two checks: the typed value may equal the stored delay or clamp to it, and neither pushes a
    // step. With a stored 10, typing 5 clamps to 10 and returns false.
    if (typed == old) return false;
    const int stored = ClampRowDelay(typed);
    if (stored == old) return false;
    PushUndo(m_state);
    m_state.records[index].nDelay = stored;
    return true;
}

bool CMacroList::SetFixedDelay(const FixedDelaySetting& setting) {
    // Compared with the defaulted ==, so a setting equal in both fields adds no step.
    if (setting == m_state.fixed) return false;
    PushUndo(m_state);
    m_state.fixed = setting;
    return true;
}

void CMacroList::BeginRecording() {
    // The snapshot before any record is placed is what EndRecording pushes as the recording's one
    // step.
    m_beforeRecording = m_state;
    m_bRecording = true;
    const int s = m_state.selection;
    // With no valid selection m_nAppendIndex is Count(), which Place reads as append.
    m_nAppendIndex = (s >= 0 && s < Count()) ? s : Count();
}

Placement CMacroList::Place(const KEY_RECORD& record) {
    if (m_state.records.size() >= MAX_KEY_COUNT) return Placement::Dropped;
    if (m_nAppendIndex >= Count()) {
        m_state.records.push_back(record);
        m_nAppendIndex = Count();
        // Appending keeps the last nine records in view: 12 records give viewBegin 3; up to 9
        // leave it at 0.
        m_state.viewBegin = Count() >= kVisibleRows + 1 ? Count() - kVisibleRows : 0;
        return Placement::Appended;
    }
    // The index moves first, so each record goes right after the one before: with row 3 selected
    // the records land at 4, 5, 6 and so on.
    ++m_nAppendIndex;
    m_state.records.insert(m_state.records.begin() + m_nAppendIndex, record);
    // The view scrolls one row when the new record falls below the last visible row.
    if (m_state.viewBegin + kVisibleRows - 1 < m_nAppendIndex) SetViewBegin(m_state.viewBegin + 1);
    return Placement::Inserted;
}

void CMacroList::EndRecording() {
    if (!m_bRecording) return;
    m_bRecording = false;
    // Only a recording that changed the records becomes a step, and the snapshot also brings back
    // the selection and view from before it; an empty recording leaves the redo stack alone.
    if (m_state.records != m_beforeRecording.records) PushUndo(std::move(m_beforeRecording));
    m_beforeRecording = State{};
}

bool CMacroList::Undo() {
    if (!CanUndo()) return false;
    m_redo.push_back(std::move(m_state));
    // m_baseline is untouched, so undoing back to the loaded records makes Modified false again.
    m_state = std::move(m_undo.back());
    m_undo.pop_back();
    // The restored first row is clamped against the restored records.
    SetViewBegin(m_state.viewBegin);
    return true;
}

bool CMacroList::Redo() {
    if (!CanRedo()) return false;
    m_undo.push_back(std::move(m_state));
    m_state = std::move(m_redo.back());
    m_redo.pop_back();
    SetViewBegin(m_state.viewBegin);
    return true;
}

}  // namespace macro
