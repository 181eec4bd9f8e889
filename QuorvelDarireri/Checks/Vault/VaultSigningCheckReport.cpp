/*
 * Turns a filled report into JSON text and maps its two status enums to and from raw strings.
 * Encoding first checks each optional text for lone surrogates and converts it to UTF-8, then
 * quotes it with escapes. The finished values gather in a sorted map that is printed in one pass.
 * One text that cannot be converted makes the whole encoding answer none, so a caller never
 * receives partial JSON.
 */
#include "QuorvelDarireri/Checks/Vault/VaultSigningCheckReport.h"

#include <cstdio>
#include <map>

namespace QuorvelDarireri {

namespace {

// A JSON string as the report prints it: quotes, backslashes and control characters escaped, everything else
// (the slash, Chinese text) written as it is.
std::string vaultReportQuoted(const std::string &utf8)
{
    std::string quoted = "\"";
    for (const char raw : utf8) {
        // Where char is signed, a UTF-8 byte such as 0xE5 would be negative and pass the test
        // below 0x20. As unsigned it is 229 and is copied unchanged.
        const auto character = static_cast<unsigned char>(raw);
        switch (character) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        case '\b':
            quoted += "\\b";
            break;
        case '\f':
            quoted += "\\f";
            break;
        default:
            if (character < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(character));
                quoted += escaped;
            } else {
                quoted += raw;
            }
        }
    }
    return quoted + "\"";
}

// UTF-8 of a text, or none when it holds a lone surrogate (which has no UTF-8 form).
std::optional<std::string> vaultReportUtf8(const QString &text)
{
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar unit = text.at(index);
        // A valid pair uses two units, so the index moves twice: a pair at 1 and 2 continues at 3.
        // A high surrogate in last place fails the bounds test and is caught as a lone one below.
        if (unit.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
            ++index;
            continue;
        }
        if (unit.isSurrogate())
            return std::nullopt;
    }
    return text.toStdString();
}

} // namespace

std::optional<std::string> VaultSigningCheckReport::encodedJSON() const
{
    // The map's key order is the printed order, from "hardwareReason" to "signingStatus", whatever
    // the order of insertion.
    std::map<std::string, std::string> members;
    // An absent text counts as success and adds no member; false means only that a present text
    // could not be converted.
    const auto addText = [&members](const char *key, const std::optional<QString> &text) {
        if (!text)
            return true;
        const auto utf8 = vaultReportUtf8(*text);
        if (!utf8)
            return false;
        members[key] = vaultReportQuoted(*utf8);
        return true;
    };
    members["schema"] = vaultReportQuoted(schema);
    members["signingStatus"] = vaultReportQuoted(rawValue(signingStatus));
    members["hardwareStatus"] = vaultReportQuoted(rawValue(hardwareStatus));
    if (!addText("reason", reason) || !addText("keychainAccessGroup", keychainAccessGroup) ||
        !addText("hardwareReason", hardwareReason))
        return std::nullopt;

    std::string json = "{\n";
    bool first = true;
    for (const auto &[key, value] : members) {
        // The separator goes before every member but the first, so no comma trails the last one.
        if (!first)
            json += ",\n";
        first = false;
        json += "  " + vaultReportQuoted(key) + " : " + value;
    }
    json += "\n}";
    return json;
}

std::string VaultSigningCheckReport::rawValue(SigningStatus status)
{
    return status == SigningStatus::authorized ? "authorized" : "unavailable";
}

std::string VaultSigningCheckReport::rawValue(HardwareStatus status)
{
    // Without a default label, a compiler can warn when an enumerator is added and not handled
    // here. The return after the switch gives every path a value.
    switch (status) {
    case HardwareStatus::available:
        return "available";
    case HardwareStatus::unavailable:
        return "unavailable";
    case HardwareStatus::notChecked:
        break;
    }
    return "notChecked";
}

std::optional<VaultSigningCheckReport::SigningStatus>
VaultSigningCheckReport::signingStatusFromRaw(std::string_view raw)
{
    // The match is exact, including case: "Authorized" gives none.
    if (raw == "authorized")
        return SigningStatus::authorized;
    if (raw == "unavailable")
        return SigningStatus::unavailable;
    return std::nullopt;
}

std::optional<VaultSigningCheckReport::HardwareStatus>
VaultSigningCheckReport::hardwareStatusFromRaw(std::string_view raw)
{
    if (raw == "available")
        return HardwareStatus::available;
    if (raw == "unavailable")
        return HardwareStatus::unavailable;
    if (raw == "notChecked")
        return HardwareStatus::notChecked;
    return std::nullopt;
}

} // namespace QuorvelDarireri
