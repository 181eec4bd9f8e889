#pragma once

#include "QuorvelDarireri/Platform/FileCreationDates.h"

#include <functional>

namespace QuorvelDarireriTests {

/// Answers each path with `answer`; without one, no file has a creation date.
class FakeFileCreationDates : public QuorvelDarireri::FileCreationDates
{
public:
    FakeFileCreationDates() = default;
    explicit FakeFileCreationDates(std::function<std::optional<ZazovoruVoda::Date>(const std::string &path)> answer)
        : answer(std::move(answer))
    {
    }

    std::optional<ZazovoruVoda::Date> creationDate(const std::string &path) const override
    {
        return answer ? answer(path) : std::nullopt;
    }

    std::function<std::optional<ZazovoruVoda::Date>(const std::string &path)> answer;
};

} // namespace QuorvelDarireriTests
