// The message box.
#include "core/log/Log.h"
#include "ui/toolkit/Language.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/main/win32/Overlays.h"
#include "ui/toolkit/PictureResample.h"
#include "ui/toolkit/win32/BlurBackdrop.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/StyledText.h"

namespace {

constexpr wchar_t kMessageClass[] = L"Tapforge Message";
constexpr int kPromptStyle = 49;
constexpr int kPromptAlign = 0;
constexpr int kLabelAlign = 4;
constexpr int kLabelStyle = 38;
constexpr int kLabelDisabledStyle = 39;
constexpr int kButtonFadeHeight = 42;

}  // namespace

CMessageWnd::~CMessageWnd() { Close(); }

BOOL CMessageWnd::Show(HWND dialog, HWND owner, HDC backdropDC, HDC boxDC, const HDC buttonDCs[4], int promptNumber,
                       int x, int y, int width, int height, float rate) {
    return Open(dialog, owner, backdropDC, boxDC, buttonDCs, MessageKind::Question, promptNumber, nullptr, x, y, width,
                height, rate);
}

BOOL CMessageWnd::ShowText(HWND dialog, HWND owner, HDC backdropDC, HDC boxDC, const HDC buttonDCs[4],
                           const std::wstring& text, int x, int y, int width, int height, float rate) {
    return Open(dialog, owner, backdropDC, boxDC, buttonDCs, MessageKind::Tell, -1, &text, x, y, width, height, rate);
}

BOOL CMessageWnd::Open(HWND dialog, HWND owner, HDC backdropDC, HDC boxDC, const HDC buttonDCs[4], MessageKind kind,
                       int promptNumber, const std::wstring* text, int x, int y, int width, int height, float rate) {
    constexpr const wchar_t* kPlace = L"CMessageWnd::Show";
    if (m_bCreated) return FALSE;
    if (!CreateChild(kMessageClass, dialog, WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y, width, height,
                     g_bLayeredChild ? WS_EX_LAYERED : 0)) {
        return FALSE;
    }
    m_bCreated = TRUE;
    m_hDialog = dialog;
    m_hOwner = owner;
    m_kind = kind;
    m_nPromptNumber = promptNumber;
    m_nWidth = width;
    m_nHeight = height;
    m_fRate = rate;
    m_hBackdropDC = backdropDC;
    m_hBoxDC = boxDC;
    m_box = MessageBoxRect(width, height);
    m_bAnswered = false;
    m_nFocus = 0;
    m_prompt.clear();
    if (text) {
        m_prompt = *text;
    } else {
        const std::wstring key = PromptTextKey(promptNumber);
        if (key.empty() || !ReadLanguageText(key, &m_prompt, kLanguageTextUnits)) {
            LogMessage(L"no prompt text", kPlace, false);
        }
    }
    // What the box says is its window text too: read out by screen readers, found by tools.
    ::SetWindowTextW(m_hWnd, m_prompt.c_str());
    // The frame and the box's picture of the last question are used again when of the same size.
    if (!KeepOrCreateDib(width, height, m_buffer)) return TRUE;  // the box shows nothing, but answers
    m_hUnderDC = nullptr;
    if (!g_bLayeredChild) {
        // What the dialog shows under the box: the snapshot the backdrop was just made from, or, without one
        // over this place, the screen read again (the box is hidden still).
        if (BackdropSnapshotOffset(m_hWnd, m_underOffset)) {
            m_hUnderDC = BackdropSnapshotDC();
        } else if (CreateMemoryDC(width, height, m_background, TRUE)) {
            CaptureScreenBehind(m_background.Dc(), m_hWnd);
            MakeDibOpaque(m_background);
            m_hUnderDC = m_background.Dc();
            m_underOffset = POINT{0, 0};
        }
    }
    RenderBox();
    DrawFrame(m_fade.Start());
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    CreateButtons(buttonDCs);
    ::SetFocus(m_hWnd);
    m_timer.Start(m_hWnd);
    return TRUE;
}

void CMessageWnd::CreateButtons(const HDC buttonDCs[4]) {
    // A told message has one button, in the yes button's slot with its id, in the middle of the box.
    const bool tell = m_kind == MessageKind::Tell;
    const OverlayRect places[2] = {tell ? MessageOkRect() : MessageYesRect(), MessageNoRect()};
    const wchar_t* labels[2] = {tell ? L"IDS_OK" : L"IDS_YES", L"IDS_NO"};
    const int count = tell ? 1 : 2;
    const int ids[2] = {kMessageYesId, kMessageNoId};
    const OverlayRect label = MessageLabelRect();
    const int styles[button::kStateCount] = {kLabelStyle, kLabelStyle, kLabelStyle,        kLabelStyle,
                                             kLabelStyle, kLabelStyle, kLabelDisabledStyle};
    HDC states[button::kStateCount] = {};
    if (buttonDCs) {
        states[button::kStateNormal] = buttonDCs[0];
        states[button::kStateHover] = buttonDCs[1];
        states[button::kStateClick] = buttonDCs[2];
        states[button::kStateDisable] = buttonDCs[3];
    }
    for (int i = 0; i < count; ++i) {
        auto button = std::make_unique<CTransparentButton>();
        ButtonCreation creation;
        creation.parent = m_hWnd;
        creation.background = m_buffer.Dc();
        std::copy(std::begin(states), std::end(states), creation.statePictures);
        creation.x = m_box.x + places[i].x;
        creation.y = m_box.y + places[i].y;
        creation.width = places[i].width;
        creation.height = places[i].height;
        creation.fadeHeight = ScaleLayout(kButtonFadeHeight);
        creation.onClick = [this, id = ids[i]](int) { Answer(AnswerForButton(id, m_kind)); };
        if (!button->Create(creation)) continue;
        std::wstring text;
        ReadLanguageText(labels[i], &text);  // a missing label leaves the button blank
        button->SetCaption(text.c_str(), label.x, label.y, label.width, label.height, kLabelAlign, styles);
        m_buttons[i] = std::move(button);
    }
    // The close button's pictures are decoded for the first question and kept for the next ones.
    const wchar_t* const closeNames[3] = {L"CLOSE_NORMAL", L"CLOSE_HOVER", L"CLOSE_CLICK"};
    if (m_fCloseRate != m_fRate) {
        for (int i = 0; i < 3; ++i) {
            if (!LoadSkinImageToDC(SkinModule(), closeNames[i], g_tszSkinSet.c_str(), m_fRate, m_closePictures[i])) {
                LogMessage(std::wstring(L"no picture ") + closeNames[i], L"CMessageWnd::CreateButtons", false);
            }
        }
        m_fCloseRate = m_fRate;
    }
    HDC closeStates[button::kStateCount] = {};
    closeStates[button::kStateNormal] = m_closePictures[0].Dc();
    closeStates[button::kStateHover] = m_closePictures[1].Dc();
    closeStates[button::kStateClick] = m_closePictures[2].Dc();
    const OverlayRect close = MessageCloseRect();
    auto button = std::make_unique<CTransparentButton>();
    ButtonCreation creation;
    creation.parent = m_hWnd;
    creation.background = m_buffer.Dc();
    std::copy(std::begin(closeStates), std::end(closeStates), creation.statePictures);
    creation.x = m_box.x + close.x;
    creation.y = m_box.y + close.y;
    creation.width = close.width;
    creation.height = close.height;
    creation.onClick = [this](int) { Answer(AnswerForButton(kMessageCloseId, m_kind)); };
    if (closeStates[button::kStateNormal] && button->Create(creation)) {
        m_buttons[2] = std::move(button);
    }
}

// "MSGBOX_BG" with the prompt over it, drawn once per question: the fade's frames only blend pictures.
void CMessageWnd::RenderBox() {
    if (!KeepOrCreateDib(m_box.width, m_box.height, m_boxPicture)) return;
    if (m_hBoxDC) {
        ::BitBlt(m_boxPicture.Dc(), 0, 0, m_box.width, m_box.height, m_hBoxDC, 0, 0, SRCCOPY);
    } else {
        ClearDibPixels(m_boxPicture);
    }
    if (m_prompt.empty()) return;
    if (std::unique_ptr<Gdiplus::Bitmap> pixels = WrapDibPixels(m_boxPicture)) {
        Gdiplus::Graphics graphics(pixels.get());
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        graphics.SetTextContrast(0);
        // A long text (a failure's reason, a language with long words) wraps between words and, when it must,
        // is drawn smaller so that it is read whole, each line in the language's direction; a question that
        // fits is drawn as it always was.
        const OverlayRect text = MessageTextRect();
        const CStyledTextPen pen(kPromptStyle, kPromptAlign);
        pen.DrawMessage(graphics, m_prompt.c_str(),
                        Gdiplus::RectF(static_cast<Gdiplus::REAL>(text.x), static_cast<Gdiplus::REAL>(text.y),
                                       static_cast<Gdiplus::REAL>(text.width), static_cast<Gdiplus::REAL>(text.height)),
                        m_kind == MessageKind::Question);
    }
}

// A frame of the fade: the backdrop at the fade's opacity over what the dialog shows under the box (a
// layered box: over nothing), and the box over it. Done on the pictures' pixels (GDI's blending is much
// slower under Wine), through GDI for pictures that are not DIB sections.
void CMessageWnd::DrawFrame(int alpha) {
    if (!m_buffer || alpha < 0) return;
    m_nShownAlpha = alpha;
    const uint8_t amount = static_cast<uint8_t>(alpha);
    HDC buffer = m_buffer.Dc();
    PixelPlane frame, backdrop, under;
    ::GdiFlush();
    const bool pixels = DibPlaneOf(buffer, frame);
    const bool backdropPixels = m_hBackdropDC && DibPlaneOf(m_hBackdropDC, backdrop) && backdrop.width >= m_nWidth &&
                                backdrop.height >= m_nHeight;
    const bool mixed =
        pixels && backdropPixels && !g_bLayeredChild && m_hUnderDC && DibPlaneOf(m_hUnderDC, under) &&
        MixPictures(PlanePart(under, m_underOffset.x, m_underOffset.y, m_nWidth, m_nHeight), backdrop, amount, frame);
    if (!mixed) {
        if (g_bLayeredChild) {
            ClearDibPixels(m_buffer);
        } else if (m_hUnderDC) {
            ::BitBlt(buffer, 0, 0, m_nWidth, m_nHeight, m_hUnderDC, m_underOffset.x, m_underOffset.y, SRCCOPY);
        } else {
            ::PatBlt(buffer, 0, 0, m_nWidth, m_nHeight, BLACKNESS);
        }
        ::GdiFlush();
        if (!pixels || !backdropPixels ||
            !BlendPictureOver(PlanePart(backdrop, 0, 0, m_nWidth, m_nHeight), amount, frame)) {
            const BLENDFUNCTION blend{AC_SRC_OVER, 0, amount, AC_SRC_ALPHA};
            if (m_hBackdropDC) {
                ::AlphaBlend(buffer, 0, 0, m_nWidth, m_nHeight, m_hBackdropDC, 0, 0, m_nWidth, m_nHeight, blend);
            }
        }
    }
    // Two opaque pictures mixed and the box blended over them leave the frame opaque.
    bool opaque = mixed;
    PixelPlane box;
    if (m_boxPicture && (!pixels || !DibPlaneOf(m_boxPicture.Dc(), box) ||
                         !BlendPictureOver(box, 255, PlanePart(frame, m_box.x, m_box.y, m_box.width, m_box.height)))) {
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::AlphaBlend(buffer, m_box.x, m_box.y, m_box.width, m_box.height, m_boxPicture.Dc(), 0, 0, m_box.width,
                     m_box.height, blend);
        opaque = false;
    }
    if (!g_bLayeredChild && !opaque) MakeDibOpaque(m_buffer);
    Present();
}

void CMessageWnd::Present() {
    if (!m_bCreated) return;
    PresentOverlayFrame(m_hWnd, m_buffer, 255, L"CMessageWnd");
}

void CMessageWnd::Answer(int answer) {
    if (m_bAnswered || answer < 0) return;
    m_bAnswered = true;
    for (HWND target : AnswerTargets(m_hOwner, m_hDialog)) {
        ::PostMessageW(target, WM_ACTION_CLOSEMESSAGE, reinterpret_cast<WPARAM>(m_hOwner), answer);
    }
}

void CMessageWnd::MoveKeyboardTo(int focus) {
    m_nFocus = focus;
    // The button with the keyboard shows its hover picture; the others their normal one (unless the mouse is
    // over them).
    for (int i = 0; i < 3; ++i) {
        CTransparentButton* button = m_buttons[i].get();
        if (!button) continue;
        const int wanted = i == focus ? button::kMouseHover : button::kMouseNormal;
        if (button->MouseState() == button::kMousePressed || button->MouseState() == wanted) continue;
        button->SetMouseState(wanted);
        button->UpdateButton(TRUE, 1);
    }
}

void CMessageWnd::Close() {
    if (!m_bCreated) return;
    m_timer.Stop();
    for (std::unique_ptr<CTransparentButton>& button : m_buttons) {
        if (button) button->ReleaseButton();
        button.reset();
    }
    DestroyChild();
    m_background.Reset();
    m_hUnderDC = nullptr;
    m_hBackdropDC = nullptr;
    m_hBoxDC = nullptr;
    m_hOwner = nullptr;
    m_bCreated = FALSE;
    m_bAnswered = false;
    m_nShownAlpha = 0;
}

LRESULT CMessageWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: PaintOverlay(m_buffer); return 0;
        case WM_TIMER:
            if (m_timer.IsTick(wParam)) {
                const COverlayFade::Tick tick = m_fade.Next();
                DrawFrame(tick.alpha);
                if (tick.finished) m_timer.Stop();
            }
            return 0;
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
        case WM_LBUTTONDOWN: ::SetFocus(m_hWnd); return 0;
        case WM_KEYDOWN: {
            const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
            const MessageKeyResult result = MessageKey(static_cast<unsigned int>(wParam), shift, m_nFocus, m_kind);
            if (result.action == MessageKeyAction::Answer) {
                Answer(result.answer);
            } else if (result.action == MessageKeyAction::MoveFocus) {
                MoveKeyboardTo(result.focus);
            }
            return 0;
        }
        default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
