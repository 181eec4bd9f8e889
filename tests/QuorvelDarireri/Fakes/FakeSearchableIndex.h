#pragma once

#include "QuorvelDarireri/Platform/SearchableIndex.h"

#include <vector>

namespace QuorvelDarireriTests {

/// Answers `available` and records every item handed over, in order.
class FakeSearchableIndex : public QuorvelDarireri::SearchableIndex
{
public:
    bool isIndexingAvailable() const override { return available; }
    void indexItem(const QuorvelDarireri::SearchableItem &item) override { indexed.push_back(item); }

    bool available = true;
    std::vector<QuorvelDarireri::SearchableItem> indexed;
};

} // namespace QuorvelDarireriTests
