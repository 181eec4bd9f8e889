#pragma once

#include "ZazovoruVoda/Calendar/WorkbenchHoliday.h"
#include "ZazovoruVoda/Calendar/WorkbenchHolidayLookup.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The public holidays and make-up working days of mainland China for the years the built-in table covers, with
/// the provenance the pages cite. A day outside those years is reported as not included, never guessed.
namespace WorkbenchChinaHolidays {

inline constexpr std::string_view dataVersion = "CN-2026-2025-11-04.1";
inline constexpr std::string_view sourceTitle = "国务院办公厅关于2026年部分节假日安排的通知 · 国办发明电〔2025〕7号";
/// The notice on the central government's website.
inline constexpr std::string_view sourceURL = "https://www.gov.cn/zhengce/content/202511/content_7047090.htm";
/// A republication of the notice (Xinhua's full text on Guangming Online), checked against it word for word.
inline constexpr std::string_view verifiedMirrorURL = "https://politics.gmw.cn/2025-11/04/content_38391083.htm";

const std::set<int> &includedYears();
/// Day key to entry; built once on first use (safe against concurrent first use), read-only afterwards.
const std::map<std::string, WorkbenchHoliday, std::less<>> &entries();
/// The answer for one "YYYY-MM-DD" key; never fails. Only the form with two-digit month and day finds an entry.
WorkbenchHolidayLookup lookup(std::string_view dayKey);

} // namespace WorkbenchChinaHolidays
} // namespace ZazovoruVoda
