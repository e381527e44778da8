/*
 * Builds the index's path in a folder and its numbered key names: for n = 3 the keys are "3_Name"
 * and "3_Display".
 */
#include "core/profile/ProfileIndex.h"

#include "text/WideText.h"

std::wstring ProfileIndexPath(const std::wstring& iniDir) { return iniDir + L"\\" + kProfileIndexFile; }

std::wstring ProfileIndexNameKey(int32_t n) { return text::Format(L"%d", n) + kProfileIndexNameSuffix; }

std::wstring ProfileIndexDisplayKey(int32_t n) { return text::Format(L"%d", n) + kProfileIndexDisplaySuffix; }
