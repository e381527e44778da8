// The skinned value box's plain rules: the three kinds (size, frame picture, text area, text style, editor
// font and input), the value of a typed text, the fixed delay's limits, and what the box shows of a text.
// The window itself is CEditWnd in win32/EditWnd.h.
#pragma once

#include <string>
#include <string_view>

inline constexpr int kEditKindFixedDelay = 0;
inline constexpr int kEditKindApplication = 1;
inline constexpr int kEditKindWebsite = 2;

// Sizes in design units (converted with ScaleLayout).
struct EditBoxKind {
    int width, height;
    const wchar_t* frame;  // skin picture of the frame
    int textX, textY, textWidth, textHeight;
    int textStyle, textAlign;
    int editorFontHeight;  // design height of the "Segoe UI" editor font (negative: character height)
    bool digitsCentred;    // the editor takes digits only and centres them
};

// The kind's row, or null for a kind other than 0, 1, 2.
const EditBoxKind* EditBoxKindOf(int kind);

// The numeric value of a text by its leading number: optional blanks, an optional sign and the digits that
// follow; 0 when there are none. Values beyond the int range are held at its ends.
int LeadingNumber(std::wstring_view text);

inline constexpr int kFixedDelayMin = 400;
inline constexpr int kFixedDelayMax = 1200;
// The fixed delay an edit ends with: 400 at or below 400, 1200 at or above 1200, the value otherwise.
int ClampFixedDelay(int value);

// Texts are held in 260-unit buffers: at most 259 units, never splitting a surrogate pair.
std::wstring CutToTextBuffer(std::wstring_view text);
// What the box of a kind shows of a text: for the application box the part after the last backslash (the
// file name of a path; the whole text when it has none), for the others the text itself; cut as above.
std::wstring ShownTextForKind(int kind, std::wstring_view text);
