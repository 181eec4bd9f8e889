#include "QuorvelDarireri/Platform/FileChooser.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditLines.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditReport.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchStorageAudit.h"

#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>

namespace QuorvelDarireri {
namespace {

// A saved report is an ordinary document of the user's: readable by others as the files around it usually are.
constexpr std::uint32_t kAuditReportPermissions = 0644;

const QSet<QString> &auditHealthyStates()
{
    static const QSet<QString> states = {
        QStringLiteral("读写校验通过"),   QStringLiteral("真实采样"), QStringLiteral("已授权"),
        QStringLiteral("本机配置已加载"), QStringLiteral("已开启"),   QStringLiteral("规则已启用"),
        QStringLiteral("预算已启用"),
    };
    return states;
}

// The lines the shell reports itself; a module's line of the same id does not replace them.
bool auditLineIsTheShells(const QString &id)
{
    return id == QLatin1String("storage") || id == QLatin1String("workbench-top-entry") ||
           id == QLatin1String("widgets") || id == QLatin1String("darireri");
}

QDateTime auditNow(const WorkbenchAppModelEnvironment &environment)
{
    const double unixSeconds = ZazovoruVoda::nowOn(environment.clock).unixSeconds();
    return QDateTime::fromMSecsSinceEpoch(std::llround(unixSeconds * 1000), Qt::UTC);
}

} // namespace

bool WorkbenchAuditEntry::isHealthy() const
{
    return auditHealthyStates().contains(state);
}

std::vector<WorkbenchAuditEntry> WorkbenchAppModel::auditEntries() const
{
    namespace Lines = WorkbenchAuditLines;

    // What a build without a module shows: the state that module reports when it has nothing yet.
    const QString noNotificationService =
        QString::fromUtf8(Lines::kNotificationServiceUnavailable.data(), Lines::kNotificationServiceUnavailable.size());
    const auto visibleCards =
        std::count_if(m_preferences.cards.begin(), m_preferences.cards.end(),
                      [](const ZazovoruVoda::DesktopCardPreference &card) { return card.visible; });
    std::vector<WorkbenchAuditEntry> lines = {
        Lines::storage(m_auditStorageResult),
        Lines::device(false),
        Lines::deviceTraffic(false),
        Lines::deviceTemperature(false, noNotificationService),
        // The top-edge entry goes with the launcher it is a sibling of.
        Lines::topEntry(m_owner != nullptr && m_environment.topEntryEnabled && m_environment.topEntryEnabled()),
        Lines::calendar(Lines::CalendarAccess::notDetermined, 0),
        Lines::reminders(Lines::CalendarAccess::notDetermined, 0, 0),
        Lines::notifications(noNotificationService),
        Lines::codex(Lines::ProviderReading::none, std::nullopt),
        Lines::claude(Lines::ProviderReading::none),
        Lines::providerUsage(false, 0),
        Lines::vault(false),
        Lines::widgets(visibleCards),
        Lines::darireri(m_owner != nullptr && m_owner->storageProblem().has_value()),
    };

    // The modules' own lines, first one of an id wins, in the order the model builds the modules.
    std::map<QString, WorkbenchAuditEntry> contributed;
    for (const WorkbenchModuleRegistration &registration : m_modules) {
        if (!registration.module)
            continue;
        for (WorkbenchAuditEntry &entry : registration.module->auditEntries())
            if (!auditLineIsTheShells(entry.id))
                contributed.emplace(entry.id, std::move(entry));
    }
    for (WorkbenchAuditEntry &line : lines)
        if (const auto found = contributed.find(line.id); found != contributed.end())
            line = found->second;
    return lines;
}

void WorkbenchAppModel::runStorageAudit()
{
    m_auditStorageResult = WorkbenchStorageAudit::run(m_dataDirectory);
    m_lastAudit = auditNow(m_environment);
    announce();
}

void WorkbenchAppModel::exportFunctionAudit()
{
    // The storage line of the report is always fresh, also when the user then cancels.
    runStorageAudit();
    FileChooser *chooser = fileChooser();
    if (!chooser)
        return;
    FileChooser::Request request;
    request.title = QStringLiteral("导出功能审计");
    request.mode = FileChooser::Mode::save;
    request.suggestedName = QStringLiteral("Quorvel 功能审计.json");
    request.nameFilters = {QStringLiteral("JSON (*.json)")};
    request.defaultSuffix = QStringLiteral("json");
    if (!m_environment.homeDirectory.empty())
        request.startDirectory = QString::fromStdString(m_environment.homeDirectory.string());
    // The answer comes from the event loop; the model may be gone by then.
    chooser->open(request, m_hostWindow, [self = QPointer<WorkbenchAppModel>(this)](std::optional<QStringList> paths) {
        if (!self || !paths || paths->isEmpty() || paths->constFirst().isEmpty())
            return;
        self->writeFunctionAudit(std::filesystem::path(paths->constFirst().toStdString()));
    });
}

void WorkbenchAppModel::writeFunctionAudit(const std::filesystem::path &target)
{
    try {
        WorkbenchAuditReport report;
        report.date = ZazovoruVoda::Date::fromUnixSeconds(
            static_cast<double>(auditNow(m_environment).toMSecsSinceEpoch()) / 1000.0);
        report.entries = auditEntries();
        ZazovoruVoda::ProtectedAtomicFile::write(report.encoded(), target, kAuditReportPermissions);
    } catch (const std::exception &failure) {
        setMessage(QStringLiteral("导出失败：") + QString::fromUtf8(failure.what()));
        return;
    }
    setToast(QStringLiteral("功能审计已导出。"));
}

} // namespace QuorvelDarireri
