/*
 * Turns a percentage into what the progress window draws and decides how much of it a change
 * repaints. Its rectangles come from ScaleLayout. The veil and exit fades reduce to alpha steps,
 * the exit one kept by a small step counter that a timer drives.
 */
#include "ui/toolkit/ProgressRules.h"

#include <algorithm>

#include "text/WideText.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/EditBoxRules.h"

int ClampPercent(int percent) { return std::clamp(percent, 0, 100); }

// Only the tens pick the picture: 57 gives PB_05, 100 gives PB_10, and -3 is clamped to PB_00.
std::wstring ProgressPictureName(int percent) { return text::Format(L"PB_%02d", ClampPercent(percent) / 10); }

std::wstring ProgressText(std::wstring_view label, int percent) {
    return CutToTextBuffer(std::wstring(label) + L"......" + std::to_wstring(ClampPercent(percent)) + L"%");
}

ProgressRedraw ProgressRedrawFor(int shownPercent, int percent) {
    if (percent == shownPercent) return ProgressRedraw::None;
    // The clamped tens are compared, so 120 against a shown 100 redraws the text only, even though
    // the raw values differ.
    if (ClampPercent(percent) / 10 == ClampPercent(shownPercent) / 10) return ProgressRedraw::TextOnly;
    return ProgressRedraw::PictureAndText;
}

PixelRect ProgressPictureRect(int windowWidth) {
    const int width = ScaleLayout(280);
    return PixelRect{(windowWidth - width) / 2, ScaleLayout(270), width, ScaleLayout(45)};
}

PixelRect ProgressTextRect() {
    return PixelRect{ScaleLayout(456), ScaleLayout(296), ScaleLayout(234), ScaleLayout(19)};
}

// The step is held to 0..5 first, so step 2 gives 2 x 255 / 5 = 102.
int VeilAlphaForStep(int step) { return std::clamp(step, 0, kVeilFadeSteps) * 255 / kVeilFadeSteps; }

CExitFadeSteps::Tick CExitFadeSteps::Next() {
    if (!m_bRunning) return Tick{false, -1};
    if (m_nStep == 0) {
        m_bRunning = false;
        return Tick{true, -1};
    }
    // Steps 3, 2 and 1 give 153, 102 and 51. Once the step reaches 0, the following tick is the
    // finishing one.
    const int alpha = m_nStep * 255 / 5;
    --m_nStep;
    return Tick{false, alpha};
}
