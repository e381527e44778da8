/*
 * Implements a skinned Win32 child-window button that composes per-state pictures, an overlay,
 * sub-buttons, an icon and two texts into a 32-bit memory bitmap. It shows that bitmap either by
 * blitting through a back buffer to the window DC or, when g_bLayeredChild is set, through
 * UpdateLayeredWindow with per-pixel alpha. Creation runs Create, then CreateButtonWindow, then
 * picture loading, then FinishCreation, which fills fallback states and sets up the output DCs
 * before the first UpdateButton. Most visual changes go through UpdateButton, which composes the
 * current state and may start a timer-driven cross-fade before calling Present. Mouse messages
 * update m_MouseCtrl and the button::ButtonMouse rules, post clicks back to the window and drive a
 * drag protocol that notifies the parent.
 */
#include "ui/toolkit/win32/TransparentButton.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <string>

#include "core/log/Log.h"
#include "platform/win32/SystemFunction.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"
#include "ui/toolkit/win32/StyledText.h"

// Process-wide switch between the two output modes. When TRUE, buttons are created WS_EX_LAYERED
// and presented with UpdateLayeredWindow. When FALSE, they are opaque children drawn over a copy
// of the parent's background. It is read at creation and on every composition and paint, so
// flipping it after a button exists leaves that window's style and DCs out of step with how it is
// drawn.
BOOL g_bLayeredChild = FALSE;

namespace {

// Window class name shared by every button; RegisterButtonClass registers it under this name.
constexpr wchar_t kButtonClass[] = L"Tapforge Transparent Button";
// The only timer the button sets. WindowProc routes WM_TIMER with this id to OnFadeTimer, and
// every KillTimer call in the file uses it.
constexpr UINT_PTR kFadeTimerId = 1;
// Source-over with constant alpha 255 and AC_SRC_ALPHA, so each source pixel's own alpha decides
// coverage. AlphaBlend reads such sources as premultiplied 32-bit pixels.
constexpr BLENDFUNCTION kPerPixelBlend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
// Which state index each of Create's six picture names fills (FOCUS_CLICK has no name of its own).
constexpr int kNamedStates[6] = {button::kStateNormal, button::kStateHover,      button::kStateClick,
                                 button::kStateFocus,  button::kStateFocusHover, button::kStateDisable};

// The function-static flag is set only after a successful registration. A failed attempt therefore
// lets the next Create try again, and later calls return at once.
bool RegisterButtonClass(HINSTANCE instance, WNDPROC procedure) {
    static bool registered = false;
    if (registered) return true;
    WNDCLASSEXW windowClass{};
    // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive, which OnDoubleClick relies on for the
    // second click and for opening the rename editor.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // The black class brush is what DefWindowProc erases with in opaque mode; layered windows skip
    // erasing in WindowProc.
    windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kButtonClass;
    if (!RegisterWindowClass(windowClass, L"CTransparentButton::Create")) return false;
    registered = true;
    return true;
}

// Shared by DrawCaptionIntoPictures and DrawExtras, so a caption looks the same whether baked into
// an owned picture or drawn on each frame.
void PrepareTextGraphics(Gdiplus::Graphics& graphics) {
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics.SetTextContrast(0);
}

// A null text becomes empty. Longer texts are cut to kTextUnits - 1 units so a terminator still
// fits in a kTextUnits buffer. For example, with a limit of 8 units, a 10-unit text is cut to 7
// units, or to 6 if its 7th unit is a high surrogate.
std::wstring CutText(const wchar_t* text) {
    std::wstring value = text ? text : L"";
    if (value.size() > kTextUnits - 1) {
        size_t cut = kTextUnits - 1;
        // Never split a surrogate pair.
        if (cut > 0 && value[cut - 1] >= 0xD800 && value[cut - 1] <= 0xDBFF) --cut;
        value.resize(cut);
    }
    return value;
}

// The array-reference parameter fixes the buffer size by type. CutText keeps value.size() at most
// kTextUnits - 1, so the terminator index stays in range.
void CopyText(wchar_t (&buffer)[kTextUnits], const wchar_t* text) {
    const std::wstring value = CutText(text);
    std::copy(value.begin(), value.end(), buffer);
    buffer[value.size()] = L'\0';
}

// Copies the whole source, at its own size, to the target's origin. Returns false when either DC
// is empty or BitBlt fails; UpdateButton treats that as "no fade".
bool CopyWhole(const CBitmapDC& target, const CBitmapDC& source) {
    if (!target || !source) return false;
    return ::BitBlt(target.Dc(), 0, 0, source.Width(), source.Height(), source.Dc(), 0, 0, SRCCOPY) != FALSE;
}

}  // namespace

// Asks ntdll's RtlGetVersion for the true version and lets button::LayeredChildSupported judge
// major and minor. A missing export or a nonzero status is logged and answered with FALSE, which
// means opaque-child mode.
BOOL SystemHasLayeredChildWindows() {
    // GetVersionEx reports 6.2 to programs without a compatibility manifest; RtlGetVersion does not.
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    auto rtlGetVersion = SystemFunction<RtlGetVersionFn>(L"ntdll.dll", "RtlGetVersion");
    if (!rtlGetVersion || rtlGetVersion(&version) != 0) {
        LogMessage(L"RtlGetVersion failed", L"SystemHasLayeredChildWindows", false);
        return FALSE;
    }
    return button::LayeredChildSupported(version.dwMajorVersion, version.dwMinorVersion) ? TRUE : FALSE;
}

// The button takes over each distinct picture of the slot once (a picture may stand in several places).
void CTransparentButton::AdoptDistinct(SubButton& sub) {
    // Pointer identity decides sameness, so a picture placed at several indices goes into
    // ownedImages once; adopting it twice would mean deleting it twice.
    std::set<Gdiplus::Image*> seen;
    for (Gdiplus::Image* picture : sub.pImages) {
        if (picture && seen.insert(picture).second) sub.ownedImages.emplace_back(picture);
    }
}

// Forgets the slot's pictures; the adopted ones are deleted.
void CTransparentButton::ClearSubPictures(SubButton& sub) {
    // Every index is nulled along with clearing the owned list, so no index is left pointing at a
    // picture the clear deletes.
    std::fill(std::begin(sub.pImages), std::end(sub.pImages), nullptr);
    sub.ownedImages.clear();
}

CTransparentButton::CTransparentButton() = default;

// Zeroing GWLP_USERDATA and killing the fade timer come before DestroyWindow, so no timer or
// message raised during destruction is routed back into this object.
CTransparentButton::~CTransparentButton() {
    // The window must not outlive the object its procedure reaches.
    if (m_hWnd) {
        ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        ::KillTimer(m_hWnd, kFadeTimerId);
        // The window DC is given back while its window still exists.
        m_hWndDC.Reset();
        ::DestroyWindow(m_hWnd);
    }
}

// Creation

BOOL CTransparentButton::CreateButtonWindow(HWND hParent, int x, int y, int width, int height, bool hidden) {
    // A second Create first releases everything tied to the old window: pictures, handlers, drag
    // settings and hit areas.
    if (m_hWnd) ReleaseButton();
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    if (!RegisterButtonClass(instance, &CWnd::BaseWindowProc)) return FALSE;
    // `this` goes in as the creation parameter for BaseWindowProc. WS_CLIPSIBLINGS keeps
    // overlapping sibling buttons from drawing over one another, and hidden simply leaves out
    // WS_VISIBLE.
    HWND window = ::CreateWindowExW(g_bLayeredChild ? WS_EX_LAYERED : 0, kButtonClass, L"",
                                    WS_CHILD | (hidden ? 0 : WS_VISIBLE) | WS_CLIPSIBLINGS, x, y, width, height,
                                    hParent, nullptr, instance, this);
    if (!window) {
        LogMessage(L"CreateWindowEx failed", L"CTransparentButton::Create", false, ::GetLastError());
        return FALSE;
    }
    m_hParentWnd = hParent;
    m_nX = x;
    m_nY = y;
    m_nWidth = width;
    m_nHeight = height;
    // The hit areas start as the whole client size. SyncHitAreas then hands them, the size and the
    // window handle to m_MouseCtrl, which the mouse handlers test against.
    m_hitAreas.Reset(static_cast<float>(width), static_cast<float>(height));
    SyncHitAreas();
    return TRUE;
}

void CTransparentButton::FinishCreation(HDC hBackDC) {
    // After FillStateFallbacks, a state with no owned picture of its own (m_ownState[i] empty)
    // takes the size of whichever owned picture shares its DC. For example, if hover ends up with
    // the normal state's DC, m_stateSize for hover becomes the normal size. With shared images,
    // Create already set every size to the button size.
    button::FillStateFallbacks(m_hStateDC);
    for (int i = 0; i < button::kStateCount; ++i) {
        // Fallback pictures keep the size of the picture they came from.
        if (!m_ownState[i] && !m_bSharedImages) {
            for (int j = 0; j < button::kStateCount; ++j) {
                if (m_hStateDC[i] && m_ownState[j].Dc() == m_hStateDC[i]) m_stateSize[i] = m_stateSize[j];
            }
        }
    }
    m_hBackDC = hBackDC;
    // Only opaque mode needs the window DC and a back buffer; layered mode presents straight from
    // m_compose. Failures are only logged, after which Present and WM_PAINT skip the blits that
    // need them.
    if (!g_bLayeredChild) {
        m_hWndDC = CWindowDC(m_hWnd);
        if (!m_hWndDC) LogMessage(L"GetDC failed", L"CTransparentButton::Create", false, ::GetLastError());
        if (!CreateMemoryDC(m_nWidth, m_nHeight, m_bufferDC, FALSE)) {
            LogMessage(L"back buffer not created", L"CTransparentButton::Create", false);
        }
    }
    // The first composition never fades. m_bCreated is set afterwards, and the setters test it, so
    // none of them composes before the DCs above exist.
    UpdateButton(FALSE, 0);
    m_bCreated = TRUE;
}

// Returns false and leaves the state slot empty for an empty name or any load failure, so
// FillStateFallbacks can fill it later. m_hStateDC is set only on success.
bool CTransparentButton::LoadOwnPicture(int state, const wchar_t* name, const wchar_t* skinSet, BOOL bScaled,
                                        float rate) {
    if (!name || !*name) return false;
    HMODULE module = SkinModule();
    CBitmapDC& picture = m_ownState[state];
    // This branch keeps the loaded picture's own size, which may differ from the button;
    // DrawStatePicture later clips it to the overlap.
    if (bScaled) {
        CBitmapDC loaded;
        if (!LoadSkinImageToDC(module, name, skinSet, rate, loaded)) return false;
        if (!CreateMemoryDC(loaded.Width(), loaded.Height(), picture, TRUE)) return false;
        ::BitBlt(picture.Dc(), 0, 0, loaded.Width(), loaded.Height(), loaded.Dc(), 0, 0, SRCCOPY);
        m_stateSize[state] = SIZE{loaded.Width(), loaded.Height()};
    } else {
        std::unique_ptr<Gdiplus::Bitmap> image = LoadSkinImage(module, name, skinSet);
        // This branch stretches the picture to exactly the button size with bicubic filtering.
        if (!image || !CreateMemoryDC(m_nWidth, m_nHeight, picture, TRUE)) return false;
        // With a background, the button's rectangle of it (at m_nX, m_nY) is copied in first and
        // made opaque, so the stretched picture is composed over the parent's look.
        if (m_hBackDC) {
            ::BitBlt(picture.Dc(), 0, 0, m_nWidth, m_nHeight, m_hBackDC, m_nX, m_nY, SRCCOPY);
            MakeDibOpaque(picture);
        }
        // GDI+ draws onto the DIB through this wrapper, and nothing is copied back afterwards, so
        // the drawing must land in the DIB itself.
        std::unique_ptr<Gdiplus::Bitmap> pixels = WrapDibPixels(picture);
        Gdiplus::Graphics graphics(pixels.get());
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        graphics.DrawImage(image.get(), Gdiplus::Rect(0, 0, m_nWidth, m_nHeight));
        m_stateSize[state] = SIZE{m_nWidth, m_nHeight};
    }
    m_hStateDC[state] = picture.Dc();
    return true;
}

BOOL CTransparentButton::Create(const ButtonCreation& creation) {
    if (!CreateButtonWindow(creation.parent, creation.x, creation.y, creation.width, creation.height,
                            creation.hidden)) {
        return FALSE;
    }
    m_onClick = creation.onClick;
    m_bFadeOnChange = creation.fadeOnChange ? TRUE : FALSE;
    m_nFadeHeight = creation.fadeHeight;
    m_bFocus = creation.focused ? TRUE : FALSE;
    m_bEnable = creation.enabled ? TRUE : FALSE;
    // A disabled window gets no mouse messages, matching m_bEnable.
    if (!creation.enabled) ::EnableWindow(m_hWnd, FALSE);
    // Shared mode means no skin name is non-empty. The caller's statePictures DCs are then used as
    // they are, sized to the button, and none of them goes into m_ownState.
    m_bSharedImages = std::none_of(std::begin(creation.skinNames), std::end(creation.skinNames),
                                   [](const wchar_t* name) { return name && *name; })
                          ? TRUE
                          : FALSE;
    if (m_bSharedImages) {
        for (int i = 0; i < button::kStateCount; ++i) {
            m_hStateDC[i] = creation.statePictures[i];
            m_stateSize[i] = SIZE{creation.width, creation.height};
        }
    } else {
        m_hBackDC = creation.background;  // the stretched pictures are composed over it
        // Only six states have names; kNamedStates maps each name to its state index, and the
        // remaining states are left to the fallbacks.
        for (int i = 0; i < 6; ++i) {
            LoadOwnPicture(kNamedStates[i], creation.skinNames[i], creation.skinSet, creation.keepPictureSize,
                           creation.rate);
        }
    }
    // The background is handed over again so that, in opaque mode, ComposeInto copies it under
    // every frame.
    FinishCreation(creation.background);
    return TRUE;
}

// Clicks, enabled state, name, place

void CTransparentButton::Click(int hitArea) {
    // Ignored when there is no window, the button is disabled, or no handler is set.
    if (!m_hWnd || !m_bEnable || !m_onClick) return;
    // A copy: the handler may replace or release the button's handler.
    const ButtonClickHandler handler = m_onClick;
    handler(hitArea);
}

// Returns early when the state is unchanged, so repeated calls neither reset the mouse state nor
// redraw.
void CTransparentButton::SetEnabled(bool enabled, bool redraw) {
    if ((m_bEnable != FALSE) == enabled) return;
    m_bEnable = enabled ? TRUE : FALSE;
    // A disabled window gets no mouse input: it forgets where the mouse was, so that its look does not stay
    // hovered or pressed and the first move over it once enabled again shows the hover.
    m_nMouseState = button::kMouseNormal;
    for (SubButton& sub : m_SubButton) sub.nState = button::kMouseNormal;
    m_MouseCtrl.m_nHoverIndex = -1;
    m_MouseCtrl.m_nPressIndex = -1;
    if (m_hWnd) ::EnableWindow(m_hWnd, enabled ? TRUE : FALSE);
    // Redraws without a fade, and only once creation has finished.
    if (redraw && m_bCreated) UpdateButton(FALSE, 0);
}

void CTransparentButton::SetAccessibleName(const std::wstring& name) {
    // The flag is set even without a window or when SetWindowText fails. From then on,
    // AccessibleName reads the window text instead of the caption or label.
    m_bNamed = true;
    if (m_hWnd && !::SetWindowTextW(m_hWnd, name.c_str())) {
        LogMessage(L"SetWindowText failed", L"CTransparentButton::SetAccessibleName", false, ::GetLastError());
    }
}

// When not named, the caption is returned if it is non-empty, and the label otherwise. Either way
// the text is at most kTextUnits - 1 units long.
std::wstring CTransparentButton::AccessibleName() const {
    if (m_bNamed && m_hWnd) {
        wchar_t text[kTextUnits] = {};
        ::GetWindowTextW(m_hWnd, text, kTextUnits);
        return text;
    }
    return m_szCaption[0] ? m_szCaption : m_szLabel;
}

void CTransparentButton::Show() {
    // SW_SHOWNA shows the button without activating it.
    if (m_hWnd) ::ShowWindow(m_hWnd, SW_SHOWNA);
}

void CTransparentButton::Hide() {
    if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
}

// m_nX and m_nY are also the offsets into m_hBackDC used for the opaque background. No
// recomposition happens here, so the background from the new offset appears with the next
// UpdateButton.
void CTransparentButton::Move(int x, int y) {
    m_nX = x;
    m_nY = y;
    if (m_hWnd) ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Texts, sub-buttons, hit areas, icon

void CTransparentButton::SetCaption(const wchar_t* text, int x, int y, int width, int height, int align,
                                    const int styles[button::kStateCount], bool oneLine) {
    // A null styles array gives every state style 0.
    CopyText(m_szCaption, text);
    m_rcCaption = Gdiplus::Rect(x, y, width, height);
    m_nCaptionAlign = align;
    m_bCaptionOneLine = oneLine;
    for (int i = 0; i < button::kStateCount; ++i) m_nCaptionStyle[i] = styles ? styles[i] : 0;
    // With shared pictures, the caption is drawn on each frame by DrawExtras. With owned pictures,
    // it is baked once into the owned DIBs and m_bShowCaption stays as it was.
    if (m_bSharedImages) {
        m_bShowCaption = TRUE;
    } else {
        DrawCaptionIntoPictures();
    }
    if (m_bCreated) UpdateButton(FALSE, 0);
}

// Draws only into DIBs found in m_ownState, so borrowed DCs are never written. For each state
// accepted by button::CaptionDrawnInto, it uses that state's caption style.
void CTransparentButton::DrawCaptionIntoPictures() {
    for (int i = 0; i < button::kStateCount; ++i) {
        if (!m_hStateDC[i] || !button::CaptionDrawnInto(m_hStateDC, i)) continue;
        for (CBitmapDC& own : m_ownState) {
            if (own.Dc() != m_hStateDC[i]) continue;
            ::GdiFlush();
            std::unique_ptr<Gdiplus::Bitmap> pixels = WrapDibPixels(own);
            if (!pixels) break;
            Gdiplus::Graphics graphics(pixels.get());
            PrepareTextGraphics(graphics);
            DrawStyledCaption(graphics, m_szCaption, m_rcCaption, m_nCaptionAlign, m_nCaptionStyle[i],
                              m_bCaptionOneLine);
            break;
        }
    }
}

// The label is drawn on every frame by DrawExtras. Nothing is redrawn here, so the label appears
// with the next UpdateButton.
void CTransparentButton::SetLabel(const wchar_t* text, int x, int y, int width, int height, int align,
                                  const int styles[button::kStateCount], bool oneLine, float smallestScale) {
    CopyText(m_szLabel, text);
    m_rcLabel = Gdiplus::Rect(x, y, width, height);
    m_nLabelAlign = align;
    m_bLabelOneLine = oneLine;
    m_fLabelSmallestScale = smallestScale;
    for (int i = 0; i < button::kStateCount; ++i) m_nLabelStyle[i] = styles ? styles[i] : 0;
    m_bShowLabel = TRUE;
}

// Changes the styles only; they show with the next composition.
void CTransparentButton::SetLabelStyles(const int styles[button::kStateCount]) {
    for (int i = 0; i < button::kStateCount; ++i) m_nLabelStyle[i] = styles ? styles[i] : 0;
}

// Replaces the state DCs only. m_stateSize and m_ownState are untouched, and a null array empties
// every state.
void CTransparentButton::SetStatePictures(const HDC pictures[button::kStateCount]) {
    for (int i = 0; i < button::kStateCount; ++i) m_hStateDC[i] = pictures ? pictures[i] : nullptr;
}

// Out-of-range states give null.
HDC CTransparentButton::StatePicture(int state) const {
    return state >= 0 && state < button::kStateCount ? m_hStateDC[state] : nullptr;
}

void CTransparentButton::SetSubButtonEnabled(int slot, bool enabled) {
    if (slot < 0 || slot >= button::kSubButtonCount) return;
    m_SubButton[slot].bEnable = enabled ? TRUE : FALSE;
}

// The pictures are borrowed. Each state's index chooses one of the three, and -1 or any index
// outside 0..2 draws none. m_bShowOverlay is not changed here.
void CTransparentButton::SetOverlay(Gdiplus::Image* const lent[3], const int indexOfState[button::kStateCount],
                                    const Gdiplus::Rect& place) {
    for (int i = 0; i < 3; ++i) m_pOverlay[i] = lent ? lent[i] : nullptr;
    for (int i = 0; i < button::kStateCount; ++i) m_nOverlayIndex[i] = indexOfState ? indexOfState[i] : -1;
    m_rcOverlay = place;
}

void CTransparentButton::SetOwnedOverlays(std::vector<std::unique_ptr<Gdiplus::Image>> pictures,
                                          const int indexOfState[button::kStateCount], const Gdiplus::Rect& place) {
    // The borrowed pointers are cleared, because DrawExtras prefers a borrowed picture over an
    // owned one at the same index. Pictures beyond the third are dropped.
    std::fill(std::begin(m_pOverlay), std::end(m_pOverlay), nullptr);
    for (size_t i = 0; i < 3; ++i) m_pOverlayOwned[i] = i < pictures.size() ? std::move(pictures[i]) : nullptr;
    // Without an index array, every state shows picture 0.
    for (int i = 0; i < button::kStateCount; ++i) m_nOverlayIndex[i] = indexOfState ? indexOfState[i] : 0;
    m_rcOverlay = place;
}

// One owned picture shown for every state.
void CTransparentButton::SetOwnedOverlay(std::unique_ptr<Gdiplus::Image> picture, const Gdiplus::Rect& place) {
    std::vector<std::unique_ptr<Gdiplus::Image>> pictures;
    pictures.push_back(std::move(picture));
    SetOwnedOverlays(std::move(pictures), nullptr, place);
}

void CTransparentButton::SetSubButtonMouseState(int slot, int state) {
    if (slot >= 0 && slot < button::kSubButtonCount) m_SubButton[slot].nState = state;
}

bool CTransparentButton::IsSubButtonHoverOnly(int slot) const {
    return slot >= 0 && slot < button::kSubButtonCount && m_SubButton[slot].bHoverOnly;
}

// Turns dragging on. The drop rectangles are compared with points measured from the parent's
// window rectangle, as DragStep computes them.
void CTransparentButton::SetDragTargets(HWND dragWindow, std::vector<HitAreaF> dropTargets) {
    m_bDragEnable = TRUE;
    m_hDragWnd = dragWindow;
    m_dropRects = std::move(dropTargets);
}

bool CTransparentButton::IsRenaming() const { return m_pRenameEdit && m_pRenameEdit->IsShown(); }

void CTransparentButton::SetSubButton(BOOL bHoverOnly, int slot, Gdiplus::Image* const images[button::kSubPictureCount],
                                      int x, int y, int width, int height, SubPictures ownership) {
    if (slot < 0 || slot >= button::kSubButtonCount) return;
    SubButton& sub = m_SubButton[slot];
    // Pictures of an earlier call for this slot go with it (the adopted ones are deleted).
    ClearSubPictures(sub);
    sub.rc = Gdiplus::Rect(x, y, width, height);
    for (int i = 0; i < button::kSubPictureCount; ++i) sub.pImages[i] = images ? images[i] : nullptr;
    // Adoption runs before FillSubButtonFallbacks, so only the caller's own pictures are taken
    // over, never the fallback copies.
    if (ownership == SubPictures::Adopted) AdoptDistinct(sub);
    button::FillSubButtonFallbacks(sub.pImages);
    sub.bHoverOnly = bHoverOnly;
    sub.bEnable = TRUE;
    sub.nState = button::kMouseNormal;
    m_hitAreas.AddSubButton(slot, HitAreaF{static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                                           static_cast<float>(height)});
    SyncHitAreas();
    if (m_bCreated) UpdateButton(TRUE, 0);
}

// When m_hitAreas refuses the count, nothing changes. Otherwise slots 0..count-2 are enabled and
// the rest disabled. For example, 3 enables slots 0 and 1, and 1 enables none. The last area is
// the one OnButtonDown treats as the drag start.
void CTransparentButton::SetHitAreaCount(int count) {
    if (!m_hitAreas.SetCount(count)) return;
    for (SubButton& sub : m_SubButton) sub.bEnable = FALSE;
    for (int k = 0; k < count - 1; ++k) m_SubButton[k].bEnable = TRUE;
    SyncHitAreas();
    if (m_bCreated) UpdateButton(TRUE, 0);
}

// Must follow any change to the hit areas, so that HitTest and the size m_MouseCtrl uses match the
// button.
void CTransparentButton::SyncHitAreas() {
    m_MouseCtrl.SetAreas(m_hitAreas.Areas(), m_hitAreas.Count());
    m_MouseCtrl.m_nWidth = m_nWidth;
    m_MouseCtrl.m_nHeight = m_nHeight;
    m_MouseCtrl.m_hWnd = m_hWnd;
}

BOOL CTransparentButton::SetFileIcon(BOOL bShow, const wchar_t* path, int x, int y, int width, int height) {
    const bool hasPath = path && *path;
    // Given a path, the old icon and image are dropped and a new one is looked up. Without a path,
    // only the show flag can change, and the earlier icon and rectangle stay.
    if (hasPath) {
        m_hIcon.Reset();
        m_pIconImage.reset();
        HICON large = nullptr, small = nullptr;
        // A missing file has no icon (some systems hand out a stock icon for it instead).
        const bool exists = ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
        const UINT extracted = exists ? ::ExtractIconExW(path, 0, &large, &small, 1) : 0;
        // A count of 0 or UINT_MAX means no icon. Sizes up to 16x16 prefer the small icon and
        // others the large one, each falling back to the other.
        if (extracted > 0 && extracted != UINT_MAX) {
            const bool wantSmall = width <= 16 && height <= 16;
            CIconHandle chosen(wantSmall ? small : large);
            CIconHandle other(wantSmall ? large : small);
            m_hIcon = chosen ? std::move(chosen) : std::move(other);
        }
        // A file with no extractable icon is tried as an ordinary picture instead.
        if (!m_hIcon) m_pIconImage = LoadImageFile(path);
        m_rcIcon = Gdiplus::Rect(x, y, width, height);
    }
    // Redraws when visibility changes, or when a new path is shown while already visible.
    if (bShow != m_bShowIcon || (bShow && hasPath)) {
        m_bShowIcon = bShow;
        if (m_bCreated) UpdateButton(TRUE, 0);
    }
    // TRUE only when the icon is shown and either an icon or a picture was found.
    return m_bShowIcon && (m_hIcon || m_pIconImage) ? TRUE : FALSE;
}

// Composition

int CTransparentButton::CurrentStateIndex() const {
    // The mapping from mouse, enabled, focus and drag-normal state to a picture index is left to
    // button::DrawStateIndex.
    return button::DrawStateIndex(m_nMouseState, m_bEnable != FALSE, m_bFocus != FALSE, m_bDragNormal != FALSE);
}

// When this is false, composition skips the whole GDI+ pass.
bool CTransparentButton::HasExtras() const {
    if (m_bShowOverlay || m_bShowIcon || m_bShowCaption || m_bShowLabel) return true;
    return m_SubButton[0].bEnable || m_SubButton[1].bEnable;
}

// Blends the state's picture at the origin, clipped to the smaller of button and picture. For
// example, a 100x40 button with a 120x30 picture blends 100x30. A missing picture or an empty
// overlap draws nothing.
void CTransparentButton::DrawStatePicture(HDC target, int state) {
    HDC picture = m_hStateDC[state];
    if (!picture) return;
    const int width = std::min<int>(m_nWidth, m_stateSize[state].cx);
    const int height = std::min<int>(m_nHeight, m_stateSize[state].cy);
    if (width <= 0 || height <= 0) return;
    ::AlphaBlend(target, 0, 0, width, height, picture, 0, 0, width, height, kPerPixelBlend);
}

// Draws in this order: overlay, sub-buttons, icon, caption, label. Later items cover earlier ones.
void CTransparentButton::DrawExtras(Gdiplus::Graphics& graphics, HDC hdc, int state) {
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    if (m_bShowOverlay) {
        const int index = m_nOverlayIndex[state];
        if (index >= 0 && index < 3) {
            Gdiplus::Image* overlay = m_pOverlay[index] ? m_pOverlay[index] : m_pOverlayOwned[index].get();
            if (overlay) graphics.DrawImage(overlay, m_rcOverlay);
        }
    }
    // Whether the main button counts as hovered decides, through button::SubButtonShown, which
    // sub-buttons appear, including hover-only ones.
    const bool mainHovered = button::MainCountsHovered(m_nMouseState, m_bEnable, m_bDragNormal);
    for (const SubButton& sub : m_SubButton) {
        const button::SubButtonFlags flags{sub.bEnable != FALSE, sub.bHoverOnly != FALSE, sub.nState};
        if (!button::SubButtonShown(flags, mainHovered)) continue;
        const int index =
            button::SubButtonPictureIndex(flags, m_nMouseState, m_bEnable != FALSE, m_bFocus != FALSE, m_bDragNormal);
        if (Gdiplus::Image* picture = sub.pImages[index]) graphics.DrawImage(picture, sub.rc);
    }
    if (m_bShowIcon) {
        if (m_hIcon) {
            // GDI+ output is flushed before GDI draws the icon on the same DC, and GDI is flushed
            // afterwards, so the two APIs do not overwrite each other's pending work.
            graphics.Flush(Gdiplus::FlushIntentionSync);
            ::DrawIconEx(hdc, m_rcIcon.X, m_rcIcon.Y, m_hIcon.Get(), m_rcIcon.Width, m_rcIcon.Height, 0, nullptr,
                         DI_NORMAL);
            ::GdiFlush();
        } else if (m_pIconImage) {
            graphics.DrawImage(m_pIconImage.get(), m_rcIcon);
        }
    }
    if (m_bShowCaption || m_bShowLabel) {
        PrepareTextGraphics(graphics);
        if (m_bShowCaption) {
            DrawStyledCaption(graphics, m_szCaption, m_rcCaption, m_nCaptionAlign, m_nCaptionStyle[state],
                              m_bCaptionOneLine);
        }
        if (m_bShowLabel) {
            DrawStyledCaption(graphics, m_szLabel, m_rcLabel, m_nLabelAlign, m_nLabelStyle[state], m_bLabelOneLine,
                              m_fLabelSmallestScale);
        }
    }
    // Synchronous flush, so every pixel is in the target before the caller presents or blends it.
    graphics.Flush(Gdiplus::FlushIntentionSync);
}

void CTransparentButton::ComposeInto(CBitmapDC& target, int state) {
    // Opaque mode starts from the button's rectangle of the parent background, made opaque.
    // Layered mode, or no background, starts fully transparent.
    if (!g_bLayeredChild && m_hBackDC) {
        ::BitBlt(target.Dc(), 0, 0, m_nWidth, m_nHeight, m_hBackDC, m_nX, m_nY, SRCCOPY);
        MakeDibOpaque(target);
    } else {
        ClearDibPixels(target);
    }
    DrawStatePicture(target.Dc(), state);
    if (HasExtras()) {
        ::GdiFlush();
        std::unique_ptr<Gdiplus::Bitmap> pixels = WrapDibPixels(target);
        if (pixels) {
            Gdiplus::Graphics graphics(pixels.get());
            DrawExtras(graphics, target.Dc(), state);
        }
    }
    // A plain child window shows an opaque picture; keeping it opaque makes the cross-fade a true mix.
    if (!g_bLayeredChild) MakeDibOpaque(target);
}

// Always returns TRUE. A fade happens only when fading is allowed, requested and visible, and an
// earlier composed picture exists, so the first call never fades. Any allocation failure along the
// way drops back to drawing the new picture directly.
BOOL CTransparentButton::UpdateButton(BOOL bFade, int nFirstStep) {
    if (!m_hWnd) return TRUE;
    // Any running fade is cut short; the new fade starts from what is on screen now, m_compose,
    // which may be a mixed frame.
    if (m_bFading) ::KillTimer(m_hWnd, kFadeTimerId);
    // Captured before m_compose is created lazily below, so "no earlier picture" can be told
    // apart.
    const bool hadPicture = static_cast<bool>(m_compose);
    m_bFading = m_bFadeOnChange && bFade && ::IsWindowVisible(m_hWnd) && hadPicture;
    if (!m_bFading) m_fade.Stop();

    if (m_bFading) {
        // The picture on screen becomes the fade's source.
        if (!KeepOrCreateDib(m_nWidth, m_nHeight, m_prev) || !CopyWhole(m_prev, m_compose)) m_bFading = FALSE;
    }
    if (!m_compose && !CreateMemoryDC(m_nWidth, m_nHeight, m_compose, TRUE)) {
        LogMessage(L"composed picture not created", L"CTransparentButton::UpdateButton", false);
        return TRUE;
    }
    if (m_bFading && !KeepOrCreateDib(m_nWidth, m_nHeight, m_next)) m_bFading = FALSE;
    // Covers the case where m_next could not be made.
    if (!m_bFading) m_fade.Stop();

    const int state = CurrentStateIndex();
    // While fading, the new look goes to m_next, and m_compose receives mixed frames from
    // ShowFadeFrame.
    ComposeInto(m_bFading ? m_next : m_compose, state);

    if (m_bFading) {
        ShowFadeFrame(m_fade.Begin(nFirstStep));
        m_nFadeStep = m_fade.Step();
        ::SetTimer(m_hWnd, kFadeTimerId, button::kFadeTimerMs, nullptr);
    }
    Present();
    return TRUE;
}

// Each frame restarts from the old picture and blends the new one over it, with the given alpha on
// top of per-pixel alpha. Alpha 0 shows the old picture alone.
void CTransparentButton::ShowFadeFrame(int alpha) {
    CopyWhole(m_compose, m_prev);
    if (alpha == 0) return;
    // Only the first rows given by button::FadeRows are blended; rows of 0 or fewer leave the old
    // picture unblended.
    const int rows = button::FadeRows(g_bLayeredChild != FALSE, m_nFadeHeight, m_nHeight);
    if (rows <= 0) return;
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(alpha), AC_SRC_ALPHA};
    ::AlphaBlend(m_compose.Dc(), 0, 0, m_nWidth, rows, m_next.Dc(), 0, 0, m_nWidth, rows, blend);
}

// When m_fade reports the end, the timer stops and m_compose gets exactly the new picture, so no
// partially blended frame is left on screen.
void CTransparentButton::OnFadeTimer() {
    int alpha = 0;
    if (!m_fade.Tick(&alpha)) {
        ::KillTimer(m_hWnd, kFadeTimerId);
        m_bFading = FALSE;
        CopyWhole(m_compose, m_next);
    } else {
        ShowFadeFrame(alpha);
    }
    m_nFadeStep = m_fade.Step();
    Present();
}

// Opaque mode copies through m_bufferDC, which WM_PAINT uses for repaints, and then to the window
// DC. Layered mode hands m_compose to UpdateLayeredWindow unless m_bNoPresent is set.
void CTransparentButton::Present() {
    if (!m_compose) return;
    if (!g_bLayeredChild) {
        if (m_bufferDC) {
            ::BitBlt(m_bufferDC.Dc(), 0, 0, m_nWidth, m_nHeight, m_compose.Dc(), 0, 0, SRCCOPY);
            if (m_hWndDC) ::BitBlt(m_hWndDC.Get(), 0, 0, m_nWidth, m_nHeight, m_bufferDC.Dc(), 0, 0, SRCCOPY);
        }
    } else if (!m_bNoPresent) {
        SIZE size{m_nWidth, m_nHeight};
        POINT source{0, 0};
        if (!::UpdateLayeredWindow(m_hWnd, nullptr, nullptr, &size, m_compose.Dc(), &source, 0,
                                   const_cast<BLENDFUNCTION*>(&kPerPixelBlend), ULW_ALPHA)) {
            LogMessage(L"UpdateLayeredWindow failed", L"CTransparentButton::UpdateButton", false, ::GetLastError());
        }
    }
    // During an active drag (state 2), and before the drag-normal look takes over, the drag window
    // is sent the composed DC so it can show the same picture.
    if (m_nDragState == 2 && m_bDragEnable && m_hDragWnd && ::IsWindowVisible(m_hDragWnd) && !m_bDragNormal) {
        ::PostMessageW(m_hDragWnd, WM_ACTION_DRAGIMAGE, reinterpret_cast<WPARAM>(m_hWnd),
                       reinterpret_cast<LPARAM>(m_compose.Dc()));
    }
}

// Draws onto a caller's DC with no background: the state picture first, then the extras.
void CTransparentButton::DrawButtonTo(HDC hdc) {
    const int state = CurrentStateIndex();
    DrawStatePicture(hdc, state);
    DrawOverlaysTo(hdc);
}

void CTransparentButton::DrawOverlaysTo(HDC hdc) {
    if (!HasExtras()) return;
    ::GdiFlush();
    Gdiplus::Graphics graphics(hdc);
    DrawExtras(graphics, hdc, CurrentStateIndex());
}

// Only the first unit is saved: zeroing it empties the text, and restoring it brings the whole
// text back.
void CTransparentButton::DrawWithoutContentTo(HDC hdc) {
    // The label stays switched on with an empty text, so the picture is laid out as the button's own.
    const BOOL showOverlay = m_bShowOverlay;
    const wchar_t firstUnit = m_szLabel[0];
    m_bShowOverlay = FALSE;
    m_szLabel[0] = L'\0';
    DrawButtonTo(hdc);
    m_bShowOverlay = showOverlay;
    m_szLabel[0] = firstUnit;
}

// Returns an empty CBitmapDC when the DIB cannot be made; otherwise a transparent picture of the
// button's current look.
CBitmapDC CTransparentButton::DrawButtonPicture() {
    CBitmapDC picture;
    if (CreateMemoryDC(m_nWidth, m_nHeight, picture, TRUE)) {
        ClearDibPixels(picture);
        DrawButtonTo(picture.Dc());
        ::GdiFlush();
    }
    return picture;
}

void CTransparentButton::BlendButtonInto(HDC target) {
    // Checks only the button's own WS_VISIBLE bit. The picture is rebuilt on each call and blended
    // at the button's position m_nX, m_nY.
    if (!target || !m_hWnd || !(::GetWindowLongPtrW(m_hWnd, GWL_STYLE) & WS_VISIBLE)) return;
    const CBitmapDC picture = DrawButtonPicture();
    if (!picture.Dc()) return;
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(target, m_nX, m_nY, m_nWidth, m_nHeight, picture.Dc(), 0, 0, m_nWidth, m_nHeight, blend);
}

// Mouse

button::ButtonMouse CTransparentButton::MouseView() const {
    button::ButtonMouse view;
    view.mainState = m_nMouseState;
    for (int k = 0; k < button::kSubButtonCount; ++k) {
        view.slots[k] = button::SubButtonFlags{m_SubButton[k].bEnable != FALSE, m_SubButton[k].bHoverOnly != FALSE,
                                               m_SubButton[k].nState};
    }
    return view;
}

void CTransparentButton::TakeMouseView(const button::ButtonMouse& view) {
    m_nMouseState = view.mainState;
    for (int k = 0; k < button::kSubButtonCount; ++k) m_SubButton[k].nState = view.slots[k].state;
}

// Redraws, with a fade from step 1, only when the rules report a visible change.
void CTransparentButton::ApplyHoverChange(int oldArea, int newArea, bool down) {
    button::ButtonMouse view = MouseView();
    if (view.HoverChange(oldArea, newArea, down, m_hitAreas.LastIndex())) {
        TakeMouseView(view);
        UpdateButton(TRUE, 1);
    }
}

void CTransparentButton::OnMouseMove(int x, int y, bool down) {
    // Leave tracking is requested on every move; OnMouseLeave clears m_bTracking when it ends.
    m_MouseCtrl.RequestLeaveTracking();
    const int hover = m_MouseCtrl.HitTest(x, y);
    if (hover != m_MouseCtrl.m_nHoverIndex) {
        const int old = m_MouseCtrl.m_nHoverIndex;
        m_MouseCtrl.m_nHoverIndex = hover;
        ApplyHoverChange(old, hover, down);
    }
    if (m_bDragEnable) DragStep(x, y, down);
}

void CTransparentButton::OnButtonDown(LPARAM lParam) {
    // Pressing the last area with dragging on records the press point and arms the drag (state 1).
    // DragStep promotes it to state 2 once the threshold is passed.
    const int pressed = m_MouseCtrl.OnButtonDown(lParam);
    const int last = m_hitAreas.LastIndex();
    if (pressed == last && m_bDragEnable) {
        m_ptPress = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        m_nDragState = 1;
    }
    button::ButtonMouse view = MouseView();
    if (view.ButtonDown(pressed, last)) {
        TakeMouseView(view);
        UpdateButton(TRUE, 1);
    }
}

void CTransparentButton::OnButtonUp() {
    const int pressed = m_MouseCtrl.m_nPressIndex;
    const int hover = m_MouseCtrl.m_nHoverIndex;
    // The press is forgotten only when released over the same area it started on.
    if (pressed == hover) m_MouseCtrl.m_nPressIndex = -1;
    button::ButtonMouse view = MouseView();
    if (view.ButtonUp(hover, m_hitAreas.LastIndex())) {
        TakeMouseView(view);
        UpdateButton(TRUE, 1);
    }
    // The click is posted rather than called, so the handler runs after this message returns, from
    // kClickDeliveryMessage in WindowProc.
    if (button::CompletesClick(pressed, hover) && m_onClick &&
        !::PostMessageW(m_hWnd, kClickDeliveryMessage, static_cast<WPARAM>(hover), 0)) {
        LogMessage(L"PostMessage failed", L"CTransparentButton::OnButtonUp", false, ::GetLastError());
    }
    if (!m_bDragEnable) return;
    // Ending an active drag tells the parent of the drop, gives back the capture and leaves the
    // drag-normal look. A drag that was only armed is just disarmed.
    if (m_nDragState == 2) {
        m_nDragState = 0;
        ::PostMessageW(m_hParentWnd, WM_ACTION_BUTTONDROP, reinterpret_cast<WPARAM>(m_hWnd), 0);
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        if (m_bDragNormal) {
            m_bDragNormal = FALSE;
            UpdateButton(TRUE, 1);
        }
    } else if (m_nDragState == 1) {
        m_nDragState = 0;
    }
}

void CTransparentButton::OnDoubleClick(int x, int y) {
    // With a rename editor present, a double click opens it instead of pressing.
    if (m_pRenameEdit) {
        ShowRenameEdit();
        return;
    }
    // The second press of a double click arrives as this message: it presses again, so the following
    // button-up completes a second click.
    if (m_MouseCtrl.m_nHoverIndex == -1) {
        m_MouseCtrl.RequestLeaveTracking();
        m_MouseCtrl.m_nHoverIndex = m_MouseCtrl.HitTest(x, y);
    }
    m_MouseCtrl.m_nPressIndex = m_MouseCtrl.m_nHoverIndex;
}

// Ends leave tracking and clears the hover with a fade. An armed drag that never started is
// dropped; an active drag continues, since the capture keeps mouse messages coming.
void CTransparentButton::OnMouseLeave() {
    m_MouseCtrl.m_bTracking = FALSE;
    m_MouseCtrl.m_nRegionHit = -1;
    if (m_MouseCtrl.m_nHoverIndex != -1) {
        const int old = m_MouseCtrl.m_nHoverIndex;
        m_MouseCtrl.m_nHoverIndex = -1;
        ApplyHoverChange(old, -1, false);
    }
    if (m_nDragState == 1) m_nDragState = 0;
}

// m_nDragState is 0 when idle, 1 when armed by a press and 2 while dragging. Releasing the button
// before the threshold disarms it, and passing the threshold tells the parent, captures the mouse
// and starts moving m_hDragWnd.
void CTransparentButton::DragStep(int x, int y, bool down) {
    if (m_nDragState == 1) {
        if (!down) {
            m_nDragState = 0;
            return;
        }
        if (!button::DragThresholdPassed(m_ptPress.x, m_ptPress.y, x, y)) return;
        m_nDragState = 2;
        m_nDropTarget = -1;
        m_ptLast = POINT{x, y};
        m_bDragNormal = FALSE;
        ::PostMessageW(m_hParentWnd, WM_ACTION_BUTTONDRAG, reinterpret_cast<WPARAM>(m_hWnd),
                       MAKELPARAM(m_ptPress.x, m_ptPress.y));
        ::SetCapture(m_hWnd);
        return;
    }
    if (m_nDragState != 2 || !down) return;
    if (!m_hDragWnd || !::IsWindowVisible(m_hDragWnd)) return;
    if (x == m_ptLast.x && y == m_ptLast.y) return;
    RECT self{}, parent{};
    ::GetWindowRect(m_hWnd, &self);
    ::GetWindowRect(m_hParentWnd, &parent);
    ::SetWindowPos(m_hDragWnd, nullptr, self.left - m_ptPress.x + x, self.top - m_ptPress.y + y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_ptLast = POINT{x, y};
    const float parentX = static_cast<float>(self.left - parent.left + x);
    const float parentY = static_cast<float>(self.top - parent.top + y);
    const int target =
        button::FindDropTarget(m_dropRects.data(), static_cast<int>(m_dropRects.size()), parentX, parentY);
    // The parent is told only when the drop target changes. The first target that
    // button::EntersDragNormal accepts switches the button to its drag-normal look, which only
    // OnButtonUp turns off.
    if (target == m_nDropTarget) return;
    m_nDropTarget = target;
    if (!m_bDragNormal && button::EntersDragNormal(target)) {
        m_bDragNormal = TRUE;
        UpdateButton(TRUE, 1);
    }
    ::PostMessageW(m_hParentWnd, WM_ACTION_DRAGLINECHANGE, reinterpret_cast<WPARAM>(m_hWnd), target);
}

// Renaming

BOOL CTransparentButton::ShowRenameEdit() {
    // FALSE without an editor, TRUE at once if it is already shown. Otherwise the editor starts
    // from the label with the caret at the end.
    if (!m_pRenameEdit) return FALSE;
    if (m_pRenameEdit->IsShown()) return TRUE;
    m_pRenameEdit->SetText(m_szLabel);
    if (HWND edit = m_pRenameEdit->GetEditHwnd()) {
        const LPARAM end = ::GetWindowTextLengthW(edit);
        ::SendMessageW(edit, EM_SETSEL, end, end);
        ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    }
    m_pRenameEdit->Show(TRUE);
    // All sub-buttons are switched off by collapsing to one area. The earlier count is kept so
    // OnRenameEditHidden can restore it.
    if (m_SubButton[0].bEnable) {
        // No sub-button reacts while the name is edited.
        m_nSavedAreaCount = m_hitAreas.Count();
        SetHitAreaCount(1);
    }
    return TRUE;
}

void CTransparentButton::OnRenameEditHidden() {
    // An empty edit keeps the old label. Otherwise the text is cut to fit and shown with a redraw
    // that does not fade.
    const std::wstring text = CutText(m_pRenameEdit->GetText().c_str());
    if (!text.empty()) {
        CopyText(m_szLabel, text.c_str());
        m_bShowLabel = TRUE;
        if (m_bCreated) UpdateButton(FALSE, 0);
    }
    ::PostMessageW(m_hParentWnd, WM_ACTION_EDITHIDE, reinterpret_cast<WPARAM>(m_hWnd),
                   reinterpret_cast<LPARAM>(m_szLabel));
    // Only counts of 2 or 3 are restored.
    if (m_nSavedAreaCount == 2 || m_nSavedAreaCount == 3) SetHitAreaCount(m_nSavedAreaCount);
    // Restored once: a later edit that finds the sub-buttons off must not turn them on again.
    m_nSavedAreaCount = 1;
}

// Release

BOOL CTransparentButton::ReleaseButton() {
    // Clears handlers, pictures, DCs, the timer, flags and mouse state, and restores defaults
    // (enabled, fade on). The window is destroyed last.
    m_dropRects.clear();
    m_bDragEnable = FALSE;
    m_hDragWnd = nullptr;
    m_onClick = nullptr;
    m_bNamed = false;
    m_pRenameEdit.reset();
    m_pIconImage.reset();
    m_hIcon.Reset();
    m_bShowIcon = FALSE;
    for (SubButton& sub : m_SubButton) {
        ClearSubPictures(sub);
        sub.bEnable = FALSE;
        sub.nState = button::kMouseNormal;
    }
    for (auto& owned : m_pOverlayOwned) owned.reset();
    std::fill(std::begin(m_pOverlay), std::end(m_pOverlay), nullptr);
    m_bShowOverlay = FALSE;

    // State DCs are nulled before the owned DIBs they may point at are released.
    std::fill(std::begin(m_hStateDC), std::end(m_hStateDC), nullptr);
    for (CBitmapDC& own : m_ownState) own.Reset();
    m_prev.Reset();
    m_next.Reset();
    m_compose.Reset();
    m_bufferDC.Reset();
    if (m_hWnd) ::KillTimer(m_hWnd, kFadeTimerId);
    m_hWndDC.Reset();
    m_fade.Stop();
    m_bFading = FALSE;

    m_bSharedImages = FALSE;
    m_bFocus = FALSE;
    m_bEnable = TRUE;
    m_nMouseState = button::kMouseNormal;
    m_bFadeOnChange = TRUE;
    m_nFadeHeight = -1;
    m_nDragState = 0;
    m_bDragNormal = FALSE;
    m_nDropTarget = -1;
    m_bShowCaption = FALSE;
    m_bShowLabel = FALSE;
    m_MouseCtrl.SetAreas(nullptr, 0);
    m_MouseCtrl.SetRegions(nullptr, 0, -1);
    m_MouseCtrl.m_nHoverIndex = -1;
    m_MouseCtrl.m_nPressIndex = -1;
    m_MouseCtrl.m_bTracking = FALSE;
    m_MouseCtrl.m_hWnd = nullptr;
    // Hit areas are emptied; m_MouseCtrl was already given no areas above.
    m_hitAreas = button::HitAreaList{};
    m_bCreated = FALSE;

    // m_hWnd is cleared before DestroyWindow, so code checking it treats the button as gone during
    // destruction.
    if (m_hWnd) {
        HWND window = m_hWnd;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        m_hWnd = nullptr;
        ::DestroyWindow(window);
    }
    return TRUE;
}

// Window procedure

LRESULT CTransparentButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Mouse messages fall through to DefWindowProc after their handler runs.
        case WM_MOUSEMOVE: OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), (wParam & MK_LBUTTON) != 0); break;
        case WM_LBUTTONDOWN: OnButtonDown(lParam); break;
        case WM_LBUTTONUP: OnButtonUp(); break;
        case WM_LBUTTONDBLCLK: OnDoubleClick(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); break;
        case WM_MOUSELEAVE: OnMouseLeave(); break;
        case WM_ERASEBKGND:
            // Layered windows skip erasing; opaque ones let DefWindowProc erase with the class
            // brush before painting.
            if (g_bLayeredChild) return 0;
            break;
        case WM_TIMER:
            if (wParam == kFadeTimerId) OnFadeTimer();
            break;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            ::BeginPaint(m_hWnd, &paint);
            // Opaque mode copies only the invalid rectangle from the back buffer, through m_hWndDC
            // rather than the paint DC. Layered windows draw nothing here; BeginPaint and EndPaint
            // just validate.
            if (!g_bLayeredChild && m_hWndDC && m_bufferDC) {
                const RECT& r = paint.rcPaint;
                ::BitBlt(m_hWndDC.Get(), r.left, r.top, r.right - r.left, r.bottom - r.top, m_bufferDC.Dc(), r.left,
                         r.top, SRCCOPY);
            }
            ::EndPaint(m_hWnd, &paint);
            return 0;
        }
        // Delivers a click posted by OnButtonUp, with the hit area in wParam.
        case kClickDeliveryMessage: Click(static_cast<int>(wParam)); return 0;
        default:
            // Only the notice from this button's own rename editor is handled; any other goes to
            // DefWindowProc.
            if (message == WM_ACTION_EDITHIDE && m_pRenameEdit &&
                reinterpret_cast<HWND>(wParam) == m_pRenameEdit->GetSafeHwnd()) {
                OnRenameEditHidden();
                return 0;
            }
            break;
    }
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}
