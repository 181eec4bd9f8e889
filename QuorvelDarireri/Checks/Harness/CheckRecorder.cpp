#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <cstdio>

namespace QuorvelDarireri {

namespace {

void writeLine(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // Check output is read while the run goes on (and survives a crash of a later check).
    std::fflush(stdout);
}

} // namespace

std::string checkResultLine(bool passed, const QString &title)
{
    return CheckCounts::resultLine(passed, title);
}

void recordCheckResult(bool passed, const QString &title, std::int64_t &checks, std::int64_t &failures)
{
    ++checks;
    if (!passed)
        ++failures;
    writeLine(checkResultLine(passed, title));
}

void CheckCounts::record(bool passed, const QString &title)
{
    recordCheckResult(passed, title, checks, failures);
}

void printCheckDetail(const QString &text)
{
    writeLine("DETAIL " + text.toStdString());
}

} // namespace QuorvelDarireri
