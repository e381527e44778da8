// The message box.
#include "core/log/Log.h"
#include "ui/toolkit/Language.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/main/win32/Overlays.h"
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
    constexpr const wchar_t* kPlace = L"CMessageWnd::Show";
    if (m_bCreated) return FALSE;
    if (!CreateChild(kMessageClass, dialog, WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y, width, height,
                     g_bLayeredChild ? WS_EX_LAYERED : 0)) {
        return FALSE;
    }
    m_bCreated = TRUE;
    m_hDialog = dialog;
    m_hOwner = owner;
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
    const std::wstring key = PromptTextKey(promptNumber);
    if (key.empty() || !ReadLanguageText(key, &m_prompt, kLanguageTextUnits)) {
        LogMessage(L"no prompt text", kPlace, false);
    }
    if (!CreateMemoryDC(width, height, m_buffer, TRUE)) return TRUE;  // the box shows nothing, but answers
    if (!g_bLayeredChild && CreateMemoryDC(width, height, m_background, TRUE)) {
        // Hidden still: this is what the dialog shows under the box.
        CaptureScreenBehind(m_background.Dc(), m_hWnd);
        MakeDibOpaque(m_background);
    }
    DrawFrame(m_fade.Start());
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    CreateButtons(buttonDCs);
    ::SetFocus(m_hWnd);
    ::SetTimer(m_hWnd, kOverlayTimer, kOverlayFadeMs, nullptr);
    return TRUE;
}

void CMessageWnd::CreateButtons(const HDC buttonDCs[4]) {
    const OverlayRect places[2] = {MessageYesRect(), MessageNoRect()};
    const wchar_t* labels[2] = {L"IDS_YES", L"IDS_NO"};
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
    for (int i = 0; i < 2; ++i) {
        auto button = std::make_unique<CTransparentButton>();
        button->m_nInstanceID = ids[i];
        button->m_nFadeHeight = ScaleLayout(kButtonFadeHeight);
        if (!button->CreateByDC(m_hWnd, m_buffer.Dc(), states, m_box.x + places[i].x, m_box.y + places[i].y,
                                places[i].width, places[i].height)) {
            continue;
        }
        std::wstring text;
        ReadLanguageText(labels[i], &text);  // a missing label leaves the button blank
        button->SetButtonText(text.c_str(), label.x, label.y, label.width, label.height, kLabelAlign, styles);
        m_buttons[i] = std::move(button);
    }
    const OverlayRect close = MessageCloseRect();
    const wchar_t* const closeNames[6] = {L"CLOSE_NORMAL", L"CLOSE_HOVER", L"CLOSE_CLICK", nullptr, nullptr, nullptr};
    auto button = std::make_unique<CTransparentButton>();
    button->m_nInstanceID = kMessageCloseId;
    if (button->Create(m_hWnd, m_buffer.Dc(), closeNames, g_tszSkinSet.c_str(), TRUE, m_box.x + close.x,
                       m_box.y + close.y, close.width, close.height, m_fRate)) {
        m_buttons[2] = std::move(button);
    }
}

void CMessageWnd::DrawFrame(int alpha) {
    if (!m_buffer || alpha < 0) return;
    m_nShownAlpha = alpha;
    HDC buffer = m_buffer.Dc();
    if (g_bLayeredChild) {
        ClearDibPixels(m_buffer);
    } else if (m_background) {
        ::BitBlt(buffer, 0, 0, m_nWidth, m_nHeight, m_background.Dc(), 0, 0, SRCCOPY);
    } else {
        ::PatBlt(buffer, 0, 0, m_nWidth, m_nHeight, BLACKNESS);
    }
    if (m_hBackdropDC) {
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(alpha), AC_SRC_ALPHA};
        ::AlphaBlend(buffer, 0, 0, m_nWidth, m_nHeight, m_hBackdropDC, 0, 0, m_nWidth, m_nHeight, blend);
    }
    if (m_hBoxDC) {
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::AlphaBlend(buffer, m_box.x, m_box.y, m_box.width, m_box.height, m_hBoxDC, 0, 0, m_box.width, m_box.height,
                     blend);
    }
    if (!m_prompt.empty()) {
        if (std::unique_ptr<Gdiplus::Bitmap> pixels = WrapDibPixels(m_buffer)) {
            Gdiplus::Graphics graphics(pixels.get());
            graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
            graphics.SetTextContrast(0);
            const OverlayRect text = MessageTextRect();
            DrawStyledText(graphics, m_prompt.c_str(),
                           Gdiplus::Rect(m_box.x + text.x, m_box.y + text.y, text.width, text.height), kPromptAlign,
                           kPromptStyle);
        }
    }
    if (!g_bLayeredChild) MakeDibOpaque(m_buffer);
    Present();
}

void CMessageWnd::Present() {
    if (!m_bCreated || !m_hWnd || !m_buffer) return;
    if (g_bLayeredChild) {
        PresentLayered(m_hWnd, m_buffer.Dc(), m_nWidth, m_nHeight, 255, L"CMessageWnd");
        return;
    }
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ::UpdateWindow(m_hWnd);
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
        if (button->m_nMouseState == button::kMousePressed || button->m_nMouseState == wanted) continue;
        button->m_nMouseState = wanted;
        button->UpdateButton(TRUE, 1);
    }
}

void CMessageWnd::Close() {
    if (!m_bCreated) return;
    if (m_hWnd) ::KillTimer(m_hWnd, kOverlayTimer);
    for (std::unique_ptr<CTransparentButton>& button : m_buttons) {
        if (button) button->ReleaseButton();
        button.reset();
    }
    DestroyChild();
    m_buffer.Reset();
    m_background.Reset();
    m_hBackdropDC = nullptr;
    m_hBoxDC = nullptr;
    m_hOwner = nullptr;
    m_bCreated = FALSE;
    m_bAnswered = false;
    m_nShownAlpha = 0;
}

LRESULT CMessageWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_uiTBtnClickMessage && g_uiTBtnClickMessage != 0) {
        Answer(AnswerForButton(static_cast<int>(wParam)));
        return 0;
    }
    switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT:
            if (g_bLayeredChild) {
                ::ValidateRect(m_hWnd, nullptr);
                return 0;
            }
            PaintFromBuffer(m_buffer);
            return 0;
        case WM_TIMER:
            if (wParam == kOverlayTimer) {
                const COverlayFade::Tick tick = m_fade.Next();
                DrawFrame(tick.alpha);
                if (tick.finished) ::KillTimer(m_hWnd, kOverlayTimer);
            }
            return 0;
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
        case WM_LBUTTONDOWN: ::SetFocus(m_hWnd); return 0;
        case WM_KEYDOWN: {
            const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
            const MessageKeyResult result = MessageKey(static_cast<unsigned int>(wParam), shift, m_nFocus);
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
