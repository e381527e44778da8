// The skin set, the DPI rate and the conversion of design units to pixels, decided once at start-up.
//
// Every window is laid out for an 1100 x 619 design (the size of "MAIN_BG" in the "1920_1080" set). A design
// value becomes pixels through the skin rate (1.0, or 2.5 for the "4k" set, whose pictures are 2.5 times
// larger) and the DPI rate (1.0 or 1.25 measured, or the /dpirate value). These are the plain rules; the
// Windows side (win32/SkinImages.h) reads the screen and calls them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr wchar_t kSkinSet1920[] = L"1920_1080";
inline constexpr wchar_t kSkinSet4K[] = L"4k";

struct SkinSetChoice {
    std::wstring name;  // kSkinSet1920 or kSkinSet4K
    float rate = 1.0f;  // the skin rate of that set
};

// "4k" for a screen of at least 3840 x 2160 in either orientation, or whenever force4K (/force4k) is set;
// "1920_1080" otherwise.
SkinSetChoice ChooseSkinSet(int screenWidth, int screenHeight, bool force4K);
// The skin rate of a set name: 2.5 when it equals "4k", 1.0 otherwise.
float SkinRateOfSet(std::wstring_view setName);
// Sets g_tszSkinSet and g_fSkinRate.
void ApplySkinSetChoice(const SkinSetChoice& choice);

// The measured DPI rate: 1.0 for the "4k" set (its pictures are never enlarged further); otherwise 1.25 when
// the smaller of the logical pixels per inch exceeds 120 (so 144 and 192 give 1.25 too), else 1.0.
float ComputeDpiRate(int logPixelsX, int logPixelsY, float skinRate);
// The /dpirate override: N / 100 when N is not 0 (in either skin set), else the measured rate.
float ApplyDpiRateSwitch(float measuredRate, uint32_t dwDpiRate);
// Sets g_fDpiRateX and g_fDpiRateY to the rate and g_fTextDpiRate to g_fDpiRateY.
void ApplyDpiRate(float rate);

// Design units to pixels with the given rates: the value times the skin rate truncated toward zero, times
// the DPI rate in single precision, plus 0.5, truncated toward zero.
int ScaleLayoutWith(int value, float skinRate, float dpiRate);
// The same with the process-wide g_fSkinRate and g_fDpiRateX.
int ScaleLayout(int value);

// The pixel size of a picture extent scaled by rate: (int)(extent x rate + 0.5).
int ScaledExtent(int extent, float rate);
