#pragma once

#include <QString>
#include <cstdint>
#include <string>

namespace QuorvelDarireri {

/// The one recorder of every self-check: counts the check, counts a failure, and prints "PASS <title>" or
/// "FAIL <title>" on standard output. The title is printed unchanged; the recorder makes no judgement of its own.
void recordCheckResult(bool passed, const QString &title, std::int64_t &checks, std::int64_t &failures);
/// The result line without its line break ("PASS title").
std::string checkResultLine(bool passed, const QString &title);
/// Prints one diagnostic line "DETAIL <text>" on standard output.
void printCheckDetail(const QString &text);
/// The text in double quotes with its quotes, backslashes and control characters escaped ("\n", "\0", "\u{1B}"),
/// so that a label with a line break or a quote still reads as one value on a DETAIL line.
QString checkDetailQuoted(const QString &text);
/// Prints one line as it stands (a suite's summary or SKIP line) on standard output.
void printCheckLine(const std::string &line);

} // namespace QuorvelDarireri
