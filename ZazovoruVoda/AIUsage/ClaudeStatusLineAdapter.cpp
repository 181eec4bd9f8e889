#include "ZazovoruVoda/AIUsage/ClaudeStatusLineAdapter.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/Json.h"

namespace ZazovoruVoda::ClaudeStatusLineAdapter {
namespace {

constexpr std::string_view kHeader = R"PY(#!/usr/bin/env python3
# Reads the status JSON that Claude Code hands a status-line command, as its status line documentation describes it.
# Only the official rate_limits fields are written; no prompt, credentials or workspace paths.
import sys, json, os, datetime, math, tempfile
destination = )PY";

// Every failure prints the unavailable line and leaves the destination as it was; the summary is written as UTF-8
// bytes whatever the locale of the calling process.
constexpr std::string_view kBody = R"PY(

UNAVAILABLE = "额度暂不可用"


def say(line):
    sys.stdout.buffer.write((line + "\n").encode("utf-8"))
    sys.stdout.buffer.flush()


def as_object(value):
    # Missing, null, false, zero or empty count as an empty object; anything else must be one.
    if not value:
        return {}
    if not isinstance(value, dict):
        raise ValueError("not an object")
    return value


def is_finite(value, booleans):
    # The percentage must be a real number; a reset time may also be a boolean, which Python counts as 0 or 1.
    if isinstance(value, bool) and not booleans:
        return False
    if not isinstance(value, (int, float)):
        return False
    try:
        return math.isfinite(value)
    except OverflowError:
        return False


def percent_text(value):
    # Rounded to the nearest integer, halves to the even one (Python's own rounding): 42.5 reads 42%, 43.5 reads 44%.
    return "%d%%" % round(value)


def main():
    payload = json.loads(sys.stdin.buffer.read().decode("utf-8"))
    if not isinstance(payload, dict):
        raise ValueError("not an object")
    limits = as_object(payload.get("rate_limits"))
    kept = {}
    parts = []
    for key, label in (("five_hour", "5h"), ("seven_day", "7d")):
        window = as_object(limits.get(key))
        used = window.get("used_percentage")
        if not is_finite(used, False) or used < 0 or used > 100:
            continue
        entry = {"used_percentage": used}
        resets = window.get("resets_at")
        if is_finite(resets, True):
            entry["resets_at"] = resets
        kept[key] = entry
        parts.append(label + ": " + percent_text(used))
    if not kept:
        return UNAVAILABLE
    folder = os.path.dirname(destination)
    os.makedirs(folder, mode=0o700, exist_ok=True)
    observed = datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="microseconds")
    text = json.dumps({"observedAt": observed, "rate_limits": kept}, sort_keys=True, separators=(",", ":"))
    handle, temporary = tempfile.mkstemp(prefix=".quota-", dir=folder)
    try:
        with os.fdopen(handle, "wb") as out:
            out.write(text.encode("utf-8"))
            out.flush()
            os.fsync(out.fileno())
        os.replace(temporary, destination)
    except BaseException:
        try:
            os.unlink(temporary)
        except OSError:
            pass
        raise
    return " · ".join(parts)


try:
    line = main()
except Exception:
    line = UNAVAILABLE
say(line)
sys.exit(0))PY";

constexpr std::string_view kTemplate =
    "{\n"
    "  \"provider\": \"claude\",\n"
    "  \"source\": \"imported\",\n"
    "  \"observedAt\": \"填写真实读数的 ISO 8601 时间，例如 2026-10-19T10:00:00Z\",\n"
    "  \"shortWindow\": { \"usedPercent\": null, \"durationMinutes\": 300, \"resetsAt\": null },\n"
    "  \"weeklyWindow\": { \"usedPercent\": null, \"durationMinutes\": 10080, \"resetsAt\": null }\n"
    "}";

} // namespace

std::string script(const std::filesystem::path &destination)
{
    std::string literal;
    try {
        // nlohmann leaves slashes as they are; its escapes are Python's too.
        literal = Json(destination.string()).dump();
    } catch (const Json::exception &) {
        throw AIUsageError::invalid("适配器保存失败，请选择可写入的位置。");
    }
    std::string text(kHeader);
    text += literal;
    text += kBody;
    return text;
}

std::string_view quotaTemplate()
{
    return kTemplate;
}

} // namespace ZazovoruVoda::ClaudeStatusLineAdapter
