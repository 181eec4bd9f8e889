#pragma once

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ZazovoruVoda {

/// One value of a property list as the developer tools write them (XML or binary form). Only what the space
/// cleaner reads is kept apart: integers, reals, Booleans, texts, dates, data, arrays and dictionaries with text
/// keys. Binary-only kinds (UIDs, sets) are read as what they hold so that a document using them still parses.
class PropertyListNode
{
public:
    using Array = std::vector<PropertyListNode>;
    /// Keys in document order; a key written twice keeps its last value (see `find`).
    using Dictionary = std::vector<std::pair<std::string, PropertyListNode>>;

    /// An integer as written, kept wide enough for the unsigned 64-bit values the binary form allows.
    struct Integer
    {
        bool negative = false;
        std::uint64_t magnitude = 0;
        friend bool operator==(const Integer &, const Integer &) = default;
    };

    using Storage = std::variant<bool, Integer, double, Date, std::string, Bytes, Array, Dictionary>;

    PropertyListNode() = default;
    explicit PropertyListNode(Storage storage) : m_storage(std::move(storage)) {}

    const Storage &storage() const { return m_storage; }

    const bool *boolean() const { return std::get_if<bool>(&m_storage); }
    const Integer *integer() const { return std::get_if<Integer>(&m_storage); }
    const double *real() const { return std::get_if<double>(&m_storage); }
    const Date *date() const { return std::get_if<Date>(&m_storage); }
    const std::string *text() const { return std::get_if<std::string>(&m_storage); }
    const Bytes *data() const { return std::get_if<Bytes>(&m_storage); }
    const Array *array() const { return std::get_if<Array>(&m_storage); }
    const Dictionary *dictionary() const { return std::get_if<Dictionary>(&m_storage); }

    /// The value under `key` when this is a dictionary (the last one when the key repeats); nullptr otherwise.
    const PropertyListNode *find(std::string_view key) const
    {
        const auto *entries = dictionary();
        if (entries == nullptr)
            return nullptr;
        for (auto it = entries->rbegin(); it != entries->rend(); ++it)
            if (it->first == key)
                return &it->second;
        return nullptr;
    }

    friend bool operator==(const PropertyListNode &, const PropertyListNode &) = default;

private:
    Storage m_storage = false;
};

} // namespace ZazovoruVoda
