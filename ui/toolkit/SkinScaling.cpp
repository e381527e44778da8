/*
 * Picks the skin set from the screen size, derives the skin and DPI rates, stores them in the
 * UiGlobals globals, and scales design units with both. ScaleLayout reads those globals, so
 * ApplySkinSetChoice and ApplyDpiRate must run before any layout is scaled.
 */
#include "ui/toolkit/SkinScaling.h"

#include "ui/toolkit/UiGlobals.h"

SkinSetChoice ChooseSkinSet(int screenWidth, int screenHeight, bool force4K) {
    bool landscape4K = screenWidth >= 3840 && screenHeight >= 2160;
    bool portrait4K = screenWidth >= 2160 && screenHeight >= 3840;
    SkinSetChoice choice;
    choice.name = (landscape4K || portrait4K || force4K) ? kSkinSet4K : kSkinSet1920;
    choice.rate = SkinRateOfSet(choice.name);
    return choice;
}

float SkinRateOfSet(std::wstring_view setName) { return setName == kSkinSet4K ? 2.5f : 1.0f; }

void ApplySkinSetChoice(const SkinSetChoice& choice) {
    g_tszSkinSet = choice.name;
    g_fSkinRate = choice.rate;
}

float ComputeDpiRate(int logPixelsX, int logPixelsY, float skinRate) {
    // The 4K set is already drawn at 2.5, so it gets no DPI scaling on top. Otherwise 120 dpi
    // gives 1.25, which is not above 1.25, so the rate is 1.0; only above 120 dpi is it 1.25.
    if (skinRate == 2.5f) return 1.0f;
    int smaller = logPixelsX < logPixelsY ? logPixelsX : logPixelsY;
    return static_cast<float>(smaller) / 96.0f > 1.25f ? 1.25f : 1.0f;
}

float ApplyDpiRateSwitch(float measuredRate, uint32_t dwDpiRate) {
    // A nonzero setting is a percentage that replaces the measured rate, so 150 gives 1.5.
    return dwDpiRate != 0 ? static_cast<float>(dwDpiRate) / 100.0f : measuredRate;
}

void ApplyDpiRate(float rate) {
    g_fDpiRateX = rate;
    g_fDpiRateY = rate;
    g_fTextDpiRate = g_fDpiRateY;
}

int ScaleLayoutWith(int value, float skinRate, float dpiRate) {
    // Truncates after the skin rate and rounds only after the DPI rate. For example, 45 x 2.5 =
    // 112.5 truncates to 112, and 112 x 1.25 = 140.
    int inSet = static_cast<int>(static_cast<float>(value) * skinRate);
    float scaled = static_cast<float>(inSet) * dpiRate;
    return static_cast<int>(scaled + 0.5f);
}

int ScaleLayout(int value) { return ScaleLayoutWith(value, g_fSkinRate, g_fDpiRateX); }

int ScaledExtent(int extent, float rate) { return static_cast<int>(static_cast<float>(extent) * rate + 0.5f); }
