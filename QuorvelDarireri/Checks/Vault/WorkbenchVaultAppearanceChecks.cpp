/*
 * Builds a temporary vault with a fake fingerprint store and an in-memory clipboard, then checks
 * how the vault page lays out in a window that is never shown. The setup steps depend on each
 * other, so the first failure records one failed check and ends the run. After that, one window
 * per theme goes through each viewport size: the editor, the protection settings and the
 * confirmation dialog are rendered and measured in turn. One model serves both themes, so each
 * round first undoes what the previous one left behind. Images are saved only when an output
 * folder is given.
 */
#include "QuorvelDarireri/Checks/Vault/WorkbenchVaultAppearanceChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckOffscreenLayout.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchAppearanceChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchDialogScrollChecks.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/FakeVaultBiometricStore.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Fixtures/VaultEnvironmentOnThisMachine.h"
#include "QuorvelDarireri/Platform/VaultBiometricStore.h"
#include "QuorvelDarireri/Vault/VaultClipboard.h"
#include "QuorvelDarireri/Vault/VaultModel.h"
#include "QuorvelDarireri/VaultPage/VaultLockedView.h"
#include "QuorvelDarireri/VaultPage/VaultModuleView.h"
#include "QuorvelDarireri/VaultPage/VaultPrivateTextEditor.h"
#include "QuorvelDarireri/VaultPage/VaultUnlockedView.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSaveFile>
#include <QUuid>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace QuorvelDarireri {

namespace {

using namespace std::chrono_literals;

const QString kVaultAppearancePassword = QStringLiteral("meadow-lantern-cobble-thrush");
// The first size is also the one a new pass starts with.
constexpr QSize kVaultAppearanceViewports[] = {{960, 720}, {1120, 758}, {1728, 993}};
constexpr int kVaultAppearanceDialogWidth = 470;
constexpr int kVaultAppearanceIconSelector = 32;
// Upper bound for a selector that shows a category name. Longer names have to fit within it, which
// is why the checks also look for the full name in the tooltip.
constexpr int kVaultAppearanceNamedSelectorLimit = 145;

QString vaultAppearanceLongCategory()
{
    // Five characters and ten times two more make 25, meant to be too long for the selector's
    // width limit.
    return QStringLiteral("长分类名称") + QStringLiteral("示例").repeated(10);
}

/// The longest title a text may have (100 characters): a longer one is refused by the model and never shown.
QString vaultAppearanceLongTitle()
{
    // The phrase has 13 characters, so eight copies give 104, cut to exactly 100. Each of them is
    // a single UTF-16 unit, so the cut cannot split a character.
    return QStringLiteral("带有较长标题的合成私密文本").repeated(8).left(100);
}

/// A limit of the real-time waits, stretched in sanitizer builds.
std::chrono::milliseconds vaultAppearanceLimit(std::chrono::milliseconds limit)
{
    return CheckWait::scaled(limit);
}

/// Waits for an operation of the model that answers through its completion.
bool vaultAppearanceAwait(const std::function<void(VaultModel::Completion)> &operation)
{
    // The result is shared with the completion because the wait may give up first. A completion
    // that comes later then still writes to live memory instead of a local that is gone.
    auto result = std::make_shared<std::optional<bool>>();
    operation([result](bool done) { *result = done; });
    CheckWait::until([result] { return result->has_value(); }, vaultAppearanceLimit(60s));
    // No answer within the limit counts as failure, just like an answer of false.
    return result->value_or(false);
}

QRect vaultAppearanceFrame(const QWidget *view, const QWidget *host)
{
    // The host must be an ancestor of the view, as mapTo requires. The result is in the host's
    // coordinates, so frames of widgets with different parents can be compared.
    return QRect(view->mapTo(host, QPoint()), view->size());
}

void vaultAppearanceWrite(const std::optional<QString> &directory, const QString &name, const QByteArray &bytes,
                          bool &failed)
{
    // The directory must hold a value; callers test that first. QSaveFile replaces the target only
    // on commit, so a failed write leaves no half-written image under the final name.
    QSaveFile file(QDir(*directory).filePath(name));
    // The flag is overwritten, not accumulated: a later success would hide an earlier failure if
    // the caller did not test in between.
    failed = !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit();
}

/// One pass: the page and the modal layer stacked in a window that is never shown, themed light or dark.
struct VaultAppearancePass
{
    // The coordinator must outlive the widgets, since the modal host is built on a reference to
    // it. The two raw pointers below belong to the window's widget tree and are valid only as long
    // as the window.
    std::unique_ptr<WorkbenchModalCoordinator> coordinator = std::make_unique<WorkbenchModalCoordinator>();
    std::unique_ptr<QWidget> window;
    QWidget *hosting = nullptr;
    WorkbenchModalHost *modalHost = nullptr;

    VaultAppearancePass(VaultModel &model, bool light)
    {
        window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window->setObjectName(QStringLiteral("qz.check.vault-appearance.window"));
        // Keeps the window off the screen even if something were to show it; the last check of
        // each round also tests that it stayed hidden.
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->setAttribute(Qt::WA_TransparentForMouseEvents);
        window->resize(kVaultAppearanceViewports[0]);
        auto *windowLayout = new QVBoxLayout(window.get());
        windowLayout->setContentsMargins(0, 0, 0, 0);
        // The viewport is the one asked for, as the workbench window's would be; the page's minimum widths do not
        // widen it.
        windowLayout->setSizeConstraint(QLayout::SetNoConstraint);
        hosting = new QWidget(window.get());
        hosting->setObjectName(QStringLiteral("qz.check.vault-appearance.root"));
        windowLayout->addWidget(hosting);
        WorkbenchModalEnvironment::setCoordinator(hosting, coordinator.get());
        coordinator->setHostWindow(window.get());

        auto *stack = new QGridLayout(hosting);
        stack->setContentsMargins(0, 0, 0, 0);
        auto *column = new QWidget(hosting);
        // The page takes the whole height and the width up to 1360, from the top leading corner.
        auto *columnLayout = new QHBoxLayout(column);
        columnLayout->setContentsMargins(24, 24, 24, 24);
        columnLayout->setSpacing(0);
        VaultModuleEnvironment environment;
        environment.returnToSettingsPrivacy = [] {};
        auto *page = new VaultModuleView(model, std::move(environment), column);
        page->setMaximumWidth(1360);
        // The page takes all the width until its maximum, and the empty stretch takes the rest. At
        // 1728 the margins leave 1680, so the page gets 1360 and 320 stay free on the right; at
        // 1120 it gets the full 1072.
        columnLayout->addWidget(page, 1);
        columnLayout->addStretch(0);
        stack->addWidget(column, 0, 0);
        modalHost = new WorkbenchModalHost(*coordinator, hosting);
        // Page and modal layer share one grid cell, so they overlap at the same size. The modal
        // host is created after the column and therefore lies above it.
        stack->addWidget(modalHost, 0, 0);

        WorkbenchEnvironmentValues look;
        look.theme = ZazovoruVoda::DarireriTheme::qingbiMist;
        look.opacity = 0.7;
        look.backgroundMotion = false;
        look.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        look.systemLight = light;
        WorkbenchEnvironment::apply(window.get(), look);
    }

    ~VaultAppearancePass()
    {
        // Presentations are ended while the widgets still exist, and the window goes before the
        // coordinator. The explicit reset states that order instead of leaving it to member
        // destruction.
        coordinator->invalidateAll();
        window.reset();
    }

    std::optional<QByteArray> render()
    {
        // A window that is never shown gets no show event to activate its layouts, so they are run
        // by hand. Geometry read by the checks is current only after a render; each change of size
        // or model state is therefore followed by one.
        CheckOffscreenLayout::layoutSubtree(window.get());
        return WorkbenchAppearanceChecks::renderPNG(hosting);
    }
};

QString vaultAppearanceSizeName(QSize viewport, bool light)
{
    // A viewport of 1120 by 758 in the dark theme gives "1120x758-dark", used both in check titles
    // and in image names.
    return QString::number(viewport.width()) + QLatin1Char('x') + QString::number(viewport.height()) +
           (light ? QStringLiteral("-light") : QStringLiteral("-dark"));
}

QLineEdit *vaultAppearanceTitleField(QWidget *host)
{
    for (QLineEdit *field : host->findChildren<QLineEdit *>())
        if (field->placeholderText() == QStringLiteral("未命名文本") && field->isVisibleTo(host))
            return field;
    return nullptr;
}

WBSelect *vaultAppearanceSelect(QWidget *host, const QString &title)
{
    for (WBSelect *select : host->findChildren<WBSelect *>())
        if (select->title() == title && select->isVisibleTo(host))
            return select;
    return nullptr;
}

} // namespace

void WorkbenchVaultAppearanceChecks::record(bool passed, const QString &title, CheckCounts &counts)
{
    counts.record(passed, QStringLiteral("vault appearance: ") + title);
}

WBSelect *WorkbenchVaultAppearanceChecks::categorySelector(QWidget *host)
{
    return vaultAppearanceSelect(host, QStringLiteral("文本分类"));
}

void WorkbenchVaultAppearanceChecks::run(CheckCounts &counts, const QStringList &)
{
    std::optional<QString> output;
    // Without the variable no images are written, but the layout checks run all the same.
    if (qEnvironmentVariableIsSet("QUORVEL_APPEARANCE_OUTPUT"))
        output = qEnvironmentVariable("QUORVEL_APPEARANCE_OUTPUT");
    counts += runWith(output);
}

CheckCounts WorkbenchVaultAppearanceChecks::runWith(const std::optional<QString> &outputDirectory)
{
    CheckCounts counts;
    // The new UUID gives every run its own folder, so vaults of parallel or aborted runs do not
    // meet.
    const std::filesystem::path directory =
        checkTemporaryFolder() /
        ("quorvel-vault-appearance-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());

    // The clipboard of the fixture is its own, so nothing reaches the desktop's.
    InMemoryVaultClipboardBackend::State board;
    // Always available, and a key counts as stored from the first store on; reading a key always fails, so nothing
    // can be unlocked through it.
    FakeVaultBiometricStore::Script script;
    script.acceptsGroup = true;
    script.readerUsable = true;
    script.knownWithoutProbe = true;
    auto biometrics = std::make_unique<FakeVaultBiometricStore>(script);
    biometrics->readFailure = VaultBiometricFailure::of(VaultBiometricFailure::Kind::unavailable);
    // Taken before ownership moves into the environment, because the checks read the stored record
    // later. It must not be used after the teardown, which destroys the model.
    FakeVaultBiometricStore *fixtureBiometrics = biometrics.get();
    VaultModel::Environment environment;
    environment.protectedDataAvailable = [] { return true; };
    environment.biometrics = std::move(biometrics);
    environment.clipboard = std::make_unique<VaultClipboard>(std::make_unique<InMemoryVaultClipboardBackend>(board));
    environment.watchIdle = false;
    auto model = std::make_unique<VaultModel>(directory, vaultEnvironmentOnThisMachine(std::move(environment)));
    // The order matters: the vault is locked, then the model destroyed, and only then the folder
    // removed, so no live model works on deleted files. The error code overload keeps a failed
    // removal from throwing. Each return below calls this first.
    const auto tearDown = [&] {
        model->sessionModel().lock(QStringLiteral("appearance fixture complete"));
        model.reset();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    };

    bool ready = vaultAppearanceAwait([&](VaultModel::Completion done) {
        model->sessionModel().createVault(kVaultAppearancePassword, kVaultAppearancePassword, std::nullopt, done);
    });
    // The fingerprint can be enabled only on a vault that exists. The second outcome replaces the
    // first, so a failure of either step ends in the same failed check.
    if (ready) {
        model->protectionModel().refreshBiometricAvailability();
        ready = vaultAppearanceAwait(
            [&](VaultModel::Completion done) { model->protectionModel().enableFingerprint(done); });
    }
    if (!ready) {
        record(false, QStringLiteral("synthetic vault creates and enables fixture Touch ID"), counts);
        tearDown();
        return counts;
    }
    const std::optional<ZazovoruVoda::Uuid> document = model->documentsModel().newDocument();
    // The category is added only if the text was created. The long name must then be the last
    // category in the list, which the lines below rely on.
    const bool added = document.has_value() && model->documentsModel().addCategory(vaultAppearanceLongCategory());
    if (!added || model->documentsModel().categories().empty()) {
        record(false, QStringLiteral("creates isolated text and a long category for the editor toolbar"), counts);
        tearDown();
        return counts;
    }
    // Id and name are copied out of the model, so they do not depend on its list later. The name
    // is taken as stored, and the selector is compared with that.
    const std::string longCategory = model->documentsModel().categories().back().id;
    const QString longName = QString::fromStdString(model->documentsModel().categories().back().name);
    model->documentsModel().setSelectedDocumentTitle(vaultAppearanceLongTitle());
    // The title is read back because setting it reports nothing here. A refused or shortened title
    // stops the run now instead of failing in every viewport.
    if (!model->documentsModel().selectedDocument() ||
        model->documentsModel().selectedDocument()->title != vaultAppearanceLongTitle().toStdString()) {
        record(false, QStringLiteral("the synthetic text keeps the longest allowed title"), counts);
        tearDown();
        return counts;
    }

    for (const bool light : {true, false}) {
        // The pass lives for one theme and is destroyed at the end of this loop body, so its views
        // are gone before the teardown destroys the model they refer to.
        VaultAppearancePass pass(*model, light);
        QWidget *host = pass.hosting;
        for (const QSize viewport : kVaultAppearanceViewports) {
            const QString size = vaultAppearanceSizeName(viewport, light);
            pass.window->resize(viewport);
            // The previous round leaves the protection settings open and the text in the long
            // category. Both are reset so that each viewport starts from the unclassified editor.
            model->protectionModel().closeProtectionSettings();
            model->documentsModel().moveSelectedDocument("unclassified");
            // Only the layout is needed here; the image is dropped.
            pass.render();

            WBSelect *selector = categorySelector(host);
            // The icon size has a tolerance of one pixel, so widths from 31 to 33 pass.
            record(selector != nullptr && std::abs(selector->width() - kVaultAppearanceIconSelector) <= 1 &&
                       selector->button()->titleOfSelectedItem() == QStringLiteral("未分类"),
                   size + QStringLiteral(": an unclassified text has an icon-sized category selector"), counts);

            model->documentsModel().moveSelectedDocument(longCategory);
            const std::optional<QByteArray> editorRender = pass.render();
            QLineEdit *title = vaultAppearanceTitleField(host);
            // Looked up again after the render, so the check holds even if the page replaced the
            // control when the category changed.
            selector = categorySelector(host);
            if (title != nullptr && selector != nullptr) {
                const QRect field = vaultAppearanceFrame(title, host);
                const QRect chosen = vaultAppearanceFrame(selector, host);
                // The tooltip may sit on the selector or on the button inside it; the selector's
                // own is preferred.
                const QString tip = selector->toolTip().isEmpty() ? selector->button()->toolTip() : selector->toolTip();
                // The selector must start where the title field ends: a field at 300 with a width
                // of 200 covers 300 to 499, so 500 is the first allowed position. Centres may
                // differ by 3 pixels in height, the width must lie between 33 and 145, and the
                // whole control must be inside the host. The full name must be both the selected
                // item and part of the tooltip.
                record(chosen.left() >= field.left() + field.width() &&
                           std::abs(field.center().y() - chosen.center().y()) <= 3 &&
                           chosen.width() > kVaultAppearanceIconSelector &&
                           chosen.width() <= kVaultAppearanceNamedSelectorLimit && host->rect().contains(chosen) &&
                           tip.contains(longName) && selector->button()->titleOfSelectedItem() == longName,
                       size + QStringLiteral(": the named category stays on the editable title row with its complete "
                                             "name available"),
                       counts);
                record(title->text() == vaultAppearanceLongTitle(),
                       size + QStringLiteral(": the title field shows the longest allowed title"), counts);
            } else {
                record(false,
                       size + QStringLiteral(": the production title and category controls mount in the "
                                             "unlocked editor"),
                       counts);
            }
            if (outputDirectory && editorRender) {
                bool ignored = false;
                vaultAppearanceWrite(outputDirectory, QStringLiteral("vault-editor-") + size + QStringLiteral(".png"),
                                     *editorRender, ignored);
            }

            model->protectionModel().openProtectionSettings(false);
            const std::optional<QByteArray> protectionRender = pass.render();
            // Would fail if the page's minimum widths or the layouts had changed the host's size
            // during the renders.
            record(host->size() == viewport, size + QStringLiteral(": the offscreen host uses the requested viewport"),
                   counts);
            WBSelect *unlock = vaultAppearanceSelect(host, QStringLiteral("默认解锁方式"));
            // The setup enabled the fingerprint, so the list must offer it, while the password
            // must still be the selected way. The selector must also follow the theme of this
            // pass. Being a whole number, the height passes only at exactly 32.
            record(protectionRender.has_value() && unlock != nullptr && unlock->isEnabled() &&
                       unlock->button()->itemTitles().contains(QStringLiteral("指纹")) &&
                       unlock->button()->titleOfSelectedItem() == QStringLiteral("密码") &&
                       std::abs(unlock->height() - 32) < 1 && unlock->button()->interfaceLight() == light &&
                       host->rect().contains(vaultAppearanceFrame(unlock, host)),
                   size + QStringLiteral(": unlocked protection settings display the shared default unlock selector"),
                   counts);

            // The sheet is set on the model, not on the coordinator; the render that follows must
            // find it presented as a dialog.
            model->sessionModel().setSheet(VaultSheet::touchIDDefault);
            const std::optional<QByteArray> confirmationRender = pass.render();
            const std::optional<WorkbenchModalCoordinator::Presentation> topmost =
                pass.coordinator->topmostPresentation();
            // Starts with what the measurements need and is narrowed below. The panel's geometry
            // is asked for only when a topmost presentation exists, since its id is required.
            bool compact =
                confirmationRender.has_value() && topmost.has_value() && topmost->width == kVaultAppearanceDialogWidth;
            if (compact) {
                const QRect panel = pass.modalHost->dialogGeometry(topmost->id);
                const QRect inner = host->rect().adjusted(24, 24, -24, -24);
                // Centres are taken as floating-point values because QRect rounds to whole pixels.
                // An odd size may put them half a pixel apart, which the limit of one allows. At
                // 960 by 720 a panel 470 wide starts at 245 and has its centre at 480, as the host
                // does.
                const QPointF panelCentre = QRectF(panel).center();
                const QPointF hostCentre = QRectF(host->rect()).center();
                compact = std::abs(panel.width() - kVaultAppearanceDialogWidth) < 1 &&
                          std::abs(panelCentre.x() - hostCentre.x()) < 1 &&
                          std::abs(panelCentre.y() - hostCentre.y()) < 1 && panel.height() >= 100 &&
                          panel.height() <= 220 && inner.contains(panel);
                // The dialog must hold a scroll area as wide as the panel, with scroller style 1
                // and no background of its own. One match is enough; with no content the flag
                // stays false and the check fails.
                bool overlayBody = false;
                if (QWidget *content = pass.modalHost->topmostContent()) {
                    for (QAbstractScrollArea *area : content->findChildren<QAbstractScrollArea *>())
                        if (std::abs(area->width() - kVaultAppearanceDialogWidth) < 1 &&
                            WorkbenchDialogScrollChecks::scrollerStyle(*area) == 1 &&
                            !WorkbenchDialogScrollChecks::drawsBackground(*area))
                            overlayBody = true;
                }
                compact = compact && overlayBody;
            }
            record(compact,
                   size + QStringLiteral(": the production confirmation mounts a compact, centered shared dialog"),
                   counts);
            if (outputDirectory && protectionRender && confirmationRender) {
                bool failed = false;
                vaultAppearanceWrite(outputDirectory,
                                     QStringLiteral("vault-protection-") + size + QStringLiteral(".png"),
                                     *protectionRender, failed);
                // The second image is written only after the first succeeded, since another write
                // would overwrite the flag. Only a failure is recorded, so successful saving does
                // not change the number of checks.
                if (!failed)
                    vaultAppearanceWrite(outputDirectory,
                                         QStringLiteral("vault-touch-id-default-") + size + QStringLiteral(".png"),
                                         *confirmationRender, failed);
                if (failed)
                    record(false, size + QStringLiteral(": saves requested appearance evidence"), counts);
            }

            // The dismissal goes through the coordinator, and pending events are then delivered
            // before the state is read. The check below thus also proves that the dismissal
            // reached the model and cleared its sheet.
            pass.coordinator->requestDismissTopmost();
            QCoreApplication::processEvents();
            // Closing the question must not undo the setup: the fingerprint stays enabled and the
            // fake store keeps its record. The window must be neither visible nor active after all
            // the renders of this round.
            record(!model->sessionModel().sheet().has_value() && !pass.coordinator->isPresenting() &&
                       model->protectionModel().biometricEnabled() && !fixtureBiometrics->record().isEmpty() &&
                       !pass.window->isVisible() && QApplication::activeWindow() != pass.window.get(),
                   size + QStringLiteral(": shared dismissal keeps fixture Touch ID enabled and the window hidden"),
                   counts);
        }
    }
    tearDown();
    return counts;
}

} // namespace QuorvelDarireri
