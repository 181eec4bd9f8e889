#include "QuorvelDarireri/Checks/Workbench/WorkbenchAppearanceChecks.h"

#include "QuorvelDarireri/Checks/BuiltInCheckSuites.h"
#include "QuorvelDarireri/Checks/Harness/CheckOffscreenLayout.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchDialogScrollChecks.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QUuid>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace QuorvelDarireri {

namespace {

constexpr std::chrono::milliseconds kAppearanceRenderSettle(120);
constexpr qreal kAppearanceRenderPixelRatio = 2;

void appearanceWriteLine(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

CheckCounts appearanceRunHosted(const CheckSuiteRegistry &suites, const std::string &name, const QStringList &arguments)
{
    // A hosted block this build lacks is a failed check of the run, never a skipped line.
    const auto found = suites.counted.find(name);
    if (found == suites.counted.end()) {
        appearanceWriteLine(CheckCounts::resultLine(false, CheckDispatch::missingSuiteTitle(name)));
        return CheckCounts{1, 1};
    }
    return found->second(arguments);
}

} // namespace

const std::vector<std::string> &WorkbenchAppearanceChecks::hostedBlockNames()
{
    // Card, pop-up and Mini materials; the callout placement, daily chart, weather dialog, weather header and
    // callout renders; then, after the dialog scroll suite, chart performance and the private space's looks.
    static const std::vector<std::string> names{
        "WorkbenchAppearanceChecks.runMaterialRenders",
        "WorkbenchAppearanceChecks.runWeatherAndChartRenders",
        dialogScrollSuiteName,
        "WorkbenchChartPerformanceChecks.run",
        "WorkbenchAppearanceChecks.runVaultAppearance",
    };
    return names;
}

void WorkbenchAppearanceChecks::record(bool passed, const QString &title, std::int64_t &checks, std::int64_t &failures)
{
    recordCheckResult(passed, title, checks, failures);
}

std::optional<QByteArray> WorkbenchAppearanceChecks::renderPNG(QWidget *view)
{
    CheckWait::settle(kAppearanceRenderSettle);
    return renderPNGNow(view);
}

std::optional<QByteArray> WorkbenchAppearanceChecks::renderPNGNow(QWidget *view)
{
    const QImage image = renderImage(view);
    if (image.isNull())
        return std::nullopt;
    return encodePNG(image);
}

QImage WorkbenchAppearanceChecks::renderImage(QWidget *view)
{
    if (view == nullptr || view->width() <= 0 || view->height() <= 0)
        return {};
    CheckOffscreenLayout::layoutSubtree(view);
    QImage image(view->size() * kAppearanceRenderPixelRatio, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(kAppearanceRenderPixelRatio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        view->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return image;
}

std::optional<QByteArray> WorkbenchAppearanceChecks::encodePNG(const QImage &image)
{
    QByteArray bytes = encodeReviewPicture(image);
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

void WorkbenchAppearanceChecks::writeRender(const std::optional<QByteArray> &png, const QString &name)
{
    if (!png || !qEnvironmentVariableIsSet("QUORVEL_APPEARANCE_OUTPUT"))
        return;
    QFile file(QDir(qEnvironmentVariable("QUORVEL_APPEARANCE_OUTPUT")).filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(*png);
}

int WorkbenchAppearanceChecks::run(const QStringList &arguments)
{
    return runWith(arguments, Options{});
}

int WorkbenchAppearanceChecks::runWith(const QStringList &arguments, const Options &options)
{
    std::int64_t checks = 0;
    std::int64_t failures = 0;
    runThemeRoleChecks(checks, failures, options);
    if (arguments.contains(QStringLiteral("--theme-roles-only"))) {
        appearanceWriteLine("Theme roles: " + std::to_string(checks - failures) + "/" + std::to_string(checks) +
                            " passed");
        return static_cast<int>(failures);
    }

    // The blocks that render write into this folder for review; a folder that cannot be made only loses the
    // files, never a check.
    if (qEnvironmentVariableIsSet("QUORVEL_APPEARANCE_OUTPUT")) {
        std::error_code ignored;
        std::filesystem::create_directories(qEnvironmentVariable("QUORVEL_APPEARANCE_OUTPUT").toStdString(), ignored);
    }
    const ZazovoruVoda::DarireriTheme savedTheme = Palette::theme();
    const bool savedLight = Palette::light();
    const double savedOpacity = Palette::opacity();
    // The weather fixtures of the render blocks keep their documents below this folder; it is made by the first
    // block that needs it and removed here at the end.
    const std::filesystem::path temporary =
        std::filesystem::path(QDir::tempPath().toStdString()) /
        ("quorvel-appearance-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());

    const CheckSuiteRegistry suites = options.suites ? *options.suites : builtInCheckSuites();
    CheckCounts hosted;
    for (const std::string &name : hostedBlockNames()) {
        if (name == dialogScrollSuiteName)
            hosted += options.dialogScroll ? options.dialogScroll() : WorkbenchDialogScrollChecks::run();
        else
            hosted += appearanceRunHosted(suites, name, arguments);
    }
    checks += hosted.checks;
    failures += hosted.failures;

    appearanceWriteLine("Background appearance checks: " + std::to_string(checks) + " checks, " +
                        std::to_string(failures) + " failures");

    std::error_code ignored;
    std::filesystem::remove_all(temporary, ignored);
    Palette::setTheme(savedTheme);
    Palette::setLight(savedLight);
    Palette::setOpacity(savedOpacity);
    return static_cast<int>(failures);
}

} // namespace QuorvelDarireri
