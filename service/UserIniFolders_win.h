/*
 * Declares a final IUserIniFolders implementation whose single override returns the folder paths
 * for an account's sid.
 */
#pragma once

#include "service/UserIniCopy.h"

class SystemUserIniFolders final : public IUserIniFolders {
public:
    std::vector<std::wstring> IniFoldersOfAccount(const std::wstring& sid) override;
};
