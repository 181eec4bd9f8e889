#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace ZazovoruVoda {

/// One value of a user-defaults domain together with its property-list type. The type matters where JSON alone
/// would blur it: a Boolean is not the number 1, and a date is not a number of seconds.
struct PropertyListValue
{
    enum class Type { boolean, integer, real, string, date, data, array, dictionary };

    Type type = Type::string;
    /// The value in JSON: dates as seconds since 2001-01-01, data as Base64 text, arrays and dictionaries as JSON
    /// arrays and objects.
    Json json;

    static PropertyListValue boolean(bool value) { return {Type::boolean, value}; }
    static PropertyListValue integer(std::int64_t value) { return {Type::integer, value}; }
    static PropertyListValue real(double value) { return {Type::real, value}; }
    static PropertyListValue string(std::string value) { return {Type::string, std::move(value)}; }
    static PropertyListValue date(Date value) { return {Type::date, value.secondsSinceReferenceDate}; }
    static PropertyListValue data(const Bytes &value) { return {Type::data, Base64::encode(value)}; }
    static PropertyListValue array(Json value) { return {Type::array, std::move(value)}; }
    static PropertyListValue dictionary(Json value) { return {Type::dictionary, std::move(value)}; }

    friend bool operator==(const PropertyListValue &a, const PropertyListValue &b)
    {
        return a.type == b.type && a.json == b.json;
    }
};

/// A user-defaults domain: its keys with their values.
using PropertyListDictionary = std::map<std::string, PropertyListValue>;

} // namespace ZazovoruVoda
