#pragma once
// The language codes the app offers, in the order its language lists show them: grouped by
// language, the default "EN" first. Each code is a column of the localization table and has a
// row "LANGUAGE_<code>" there with the language's own name ("Deutsch (Schweiz)" for "CH_DE").

#include <cstddef>

inline constexpr const char* kLanguageCodes[] = {
    "EN",    "UK",    "US", "CA_EN", "IE", "MA_EN", "NG", "DE", "AT",    "CH_DE",  "FR",    "BE_FR", "CA_FR",
    "CH_FR", "MA_FR", "IT", "CH_IT", "ES", "ES_CT", "PT", "NL", "BE_NL", "DK",     "NO",    "SE",    "FI",
    "PL",    "CZ",    "SK", "SI",    "HR", "RS",    "HU", "RO", "BG",    "ARABIC", "MA_AR", "KR",    "JP"};
inline constexpr std::size_t kLanguageCodeCount = sizeof(kLanguageCodes) / sizeof(kLanguageCodes[0]);
