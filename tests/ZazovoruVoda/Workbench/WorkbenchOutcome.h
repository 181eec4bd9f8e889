/*
 * Runs an action and turns its ending, normal or by exception, into a string, so that a test can
 * compare success and each kind of failure with one equality check.
 */
#pragma once

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"

#include <string>

namespace ZazovoruVodaTests {

/// How an operation ended, as one comparable line: "ok", "storage: <message>", "decoding <kind> at <path>",
/// "file <kind>" or "other".
template <class Action> std::string outcomeOf(Action &&action)
{
    using namespace ZazovoruVoda;
    // The first matching handler wins, so the general Error stands last. An exception that matches
    // none of them passes through to the test.
    try {
        action();
        return "ok";
    } catch (const DarireriError &error) {
        const char *kind = error.kind() == DarireriError::Kind::storage ? "storage" : "darireri other";
        return std::string(kind) + ": " + error.message();
    } catch (const DecodingError &error) {
        // Indexed by the kind's numeric value, so the names must follow the order of the enum.
        const char *kinds[] = {"dataCorrupted", "keyNotFound", "valueNotFound", "typeMismatch"};
        return std::string("decoding ") + kinds[static_cast<int>(error.kind())] + " at " + error.codingPath();
    } catch (const FileError &error) {
        // Gives the kind as a number; the store tests match just the "file " prefix.
        return "file " + std::to_string(static_cast<int>(error.kind()));
    } catch (const Error &) {
        return "other";
    }
}

// Prefix and message must equal the thrown text exactly, so a change of wording has to be made
// here too.
inline const std::string kInvalidFormat = "storage: 工作台设置格式无效，原文件已保留。";
inline const std::string kTooLarge = "storage: 工作台设置过大。";

} // namespace ZazovoruVodaTests
