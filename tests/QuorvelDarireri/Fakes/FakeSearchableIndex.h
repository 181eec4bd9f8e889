#pragma once

#include "QuorvelDarireri/Platform/SearchableIndex.h"

#include <string>
#include <vector>

namespace QuorvelDarireriTests {

/// Answers `available` and records every item handed over and every identifier removed, in order.
class FakeSearchableIndex : public QuorvelDarireri::SearchableIndex
{
public:
    bool isIndexingAvailable() const override { return available; }
    void indexItem(const QuorvelDarireri::SearchableItem &item) override { indexed.push_back(item); }
    void removeItem(const std::string &uniqueIdentifier) override { removed.push_back(uniqueIdentifier); }

    bool available = true;
    std::vector<QuorvelDarireri::SearchableItem> indexed;
    std::vector<std::string> removed;
};

} // namespace QuorvelDarireriTests
