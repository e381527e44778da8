// The progress display's and the exit fade's plain rules: which bar picture a percentage shows, its text,
// what a change of percentage redraws, the layout over the main window, and the alpha steps of the veil's
// fade-in and of the main window's fade-out. The windows are CProgressWnd and CFadeDialogEffect (win32/).
#pragma once

#include <string>
#include <string_view>

// The percentage as drawn: held to 0..100 (a value outside would name a bar picture that does not exist).
int ClampPercent(int percent);
// "PB_00" .. "PB_10": the picture of the tens of the percentage.
std::wstring ProgressPictureName(int percent);
// "%s......%d%c" with the label, the percentage and '%', cut to 259 units.
std::wstring ProgressText(std::wstring_view label, int percent);

enum class ProgressRedraw { None, TextOnly, PictureAndText };
// Nothing when the percentage is the one shown; the text only while the tens stay; otherwise the picture
// (reloaded) and the text.
ProgressRedraw ProgressRedrawFor(int shownPercent, int percent);

// Pixel rectangles of the bar picture and the text over a window of that width (design units through
// ScaleLayout: picture 280 x 45 centred at y 270, text 456, 296, 234, 19).
struct PixelRect {
    int x, y, width, height;
};
PixelRect ProgressPictureRect(int windowWidth);
PixelRect ProgressTextRect();

// The veil's fade-in: five frames, alpha step x 255 / 5 for steps 1..5.
inline constexpr int kVeilFadeSteps = 5;
int VeilAlphaForStep(int step);

// The exit fade: the window starts at alpha 204, then each 30 ms tick sets step x 255 / 5 for steps 3, 2, 1
// (153, 102, 51); the tick after that stops the timer and posts the end message, once.
class CExitFadeSteps {
public:
    static constexpr int kStartAlpha = 204;
    struct Tick {
        bool finished;  // stop the timer and post the end message
        int alpha;      // the alpha to set when not finished
    };
    void Start() {
        m_nStep = 3;
        m_bRunning = true;
    }
    // The next tick; after the finishing tick further ticks do nothing (finished false, alpha -1).
    Tick Next();
    bool Running() const { return m_bRunning; }

private:
    int m_nStep = 0;
    bool m_bRunning = false;
};
