#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <cstdio>
#include <limits>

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
    // The counters saturate: a run that somehow records more checks than they hold still ends with its summary.
    if (checks < std::numeric_limits<std::int64_t>::max())
        ++checks;
    if (!passed && failures < std::numeric_limits<std::int64_t>::max())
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

void printCheckLine(const std::string &line)
{
    writeLine(line);
}

QString checkDetailQuoted(const QString &text)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar character : text) {
        switch (character.unicode()) {
        case '\\':
            quoted += QStringLiteral("\\\\");
            break;
        case '"':
            quoted += QStringLiteral("\\\"");
            break;
        case '\n':
            quoted += QStringLiteral("\\n");
            break;
        case '\r':
            quoted += QStringLiteral("\\r");
            break;
        case '\t':
            quoted += QStringLiteral("\\t");
            break;
        case 0:
            quoted += QStringLiteral("\\0");
            break;
        default:
            // Any other control character would break the line a reader scans: it is written by its code.
            if (character.unicode() < 0x20 || character.unicode() == 0x7F)
                quoted +=
                    QStringLiteral("\\u{") + QString::number(character.unicode(), 16).toUpper() + QLatin1Char('}');
            else
                quoted += character;
        }
    }
    return quoted + QLatin1Char('"');
}

} // namespace QuorvelDarireri
