#pragma once

#include "ZazovoruVoda/AIUsage/AITokenCounts.h"
#include "ZazovoruVoda/AIUsage/AITokenMonthSummary.h"
#include "ZazovoruVoda/AIUsage/AITokenRecord.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// Where a list of `count` items stands at page size `pageSize` with `storedPage` asked for: how many pages, the
/// page shown (the stored one clamped into the list; 0 for an empty list) and the items it holds.
struct AIListPage
{
    int pageCount = 1;
    int shown = 0;
    std::size_t first = 0;
    std::size_t end = 0;

    /// Pages counted from the start (the record list): `pageCount` at least 1.
    static AIListPage fromStart(std::size_t count, int pageSize, int storedPage);
    /// Pages counted from the end (the month list, newest first): `first`..`end` is read backwards.
    static AIListPage fromEnd(std::size_t count, int pageSize, int storedPage);
};

/// What the token history page shows, derived once per model change: the selected records newest first, their
/// four totals, the share of each source and the archived months of the selection. Every sum saturates at the
/// 64-bit bounds and no total is ever negative, whatever a hand-edited record holds.
struct AITokenHistorySelection
{
    struct Share
    {
        ZazovoruVoda::AIProvider provider = ZazovoruVoda::AIProvider::codex;
        std::int64_t tokens = 0;
    };

    std::vector<ZazovoruVoda::AITokenRecord> records;
    ZazovoruVoda::AITokenCounts totals;
    std::array<Share, 2> shares{};
    std::vector<ZazovoruVoda::AITokenMonthSummary> months;

    /// `records` as the model's period query returned them.
    static AITokenHistorySelection make(std::vector<ZazovoruVoda::AITokenRecord> records,
                                        const std::vector<ZazovoruVoda::AITokenMonthSummary> &monthly,
                                        std::optional<ZazovoruVoda::AIProvider> provider);

    std::int64_t grandTotal() const { return totals.total(); }
    std::int64_t shareTotal() const;
};

/// a + b held at the 64-bit bounds.
std::int64_t saturatingTokenSum(std::int64_t a, std::int64_t b);

} // namespace QuorvelDarireri
