#pragma once
// The company-logo index of the user's account: which of the eight company logos (0 the default,
// 1 to 7 the others) the start-up scene and the jig screen show; index 6 also swaps the second
// terms page. It is a setting of the account, not stored by the app: the host may install a
// source, otherwise the environment variable KESTRALON_COMPANY_LOGO_INDEX ("0" to "7") is read.

#include <functional>

// Number of company logos.
inline constexpr int kCompanyLogoCount = 8;

// The index 0 to 7; 0 when nothing is configured or the configured value is not 0 to 7 (logged).
int GetCompanyLogoIndex();

// Where the index comes from; an empty source restores the environment variable.
void SetCompanyLogoIndexSource(std::function<int()> source);
