/*
 * Feeds a binding form with what comes from outside it: the Shortcuts list, paths picked in file
 * dialogs, and web icons. Each job starts from a form request, finishes later through a signal or
 * callback, and writes its result back into the form, where saving reads it. The owner can
 * disappear or begin quitting in between, so the dialog answers test it again before acting.
 * Loader and icon scheduler exist only for the kinds that use them and are cancelled together when
 * the form closes.
 */
#include "QuorvelDarireri/Editors/BindingFormSources.h"

#include "QuorvelDarireri/Editors/BindingForm.h"
#include "QuorvelDarireri/Editors/BindingTargetChoice.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/TargetChoiceList.h"
#include "QuorvelDarireri/Editors/WebIconFetchScheduler.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/TargetKindStyle.h"
#include "QuorvelDarireri/SystemServices/WebsiteIconService.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace QuorvelDarireri {
namespace {

// A missing value becomes an empty array. The bytes are copied, so the result does not depend on
// the source staying alive.
QByteArray bindingFormSourcesBytes(const std::optional<ZazovoruVoda::Bytes> &bytes)
{
    if (!bytes)
        return {};
    return QByteArray(reinterpret_cast<const char *>(bytes->data()), qsizetype(bytes->size()));
}

ZazovoruVoda::Bytes bindingFormSourcesBytes(const QByteArray &bytes)
{
    return ZazovoruVoda::Bytes(bytes.begin(), bytes.end());
}

/// A picked folder as the scan reads it: links followed, the path standardised.
QString bindingFormSourcesResolved(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist. The cleaned absolute path is
    // used then, so "/a/./b/../c" becomes "/a/c".
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

// Creates just the worker that the form's kind needs; the other pointers stay null and are tested
// before use. The body reads `m_services`, because `services` has been moved from by then.
BindingFormSources::BindingFormSources(BindingForm &form, DarireriPanelOwner &owner, Services services)
    : m_form(form), m_owner(owner), m_ownerGuard(owner.ownerObject()), m_services(std::move(services))
{
    // Without a runner there is no loader, and loadChoices() then reports the failure directly.
    if (form.kind() == ZazovoruVoda::TargetKind::shortcut && m_services.runner) {
        m_loader = std::make_unique<ShortcutsListLoader>(*m_services.runner, m_services.shortcutsToolPath);
        connect(m_loader.get(), &ShortcutsListLoader::loaded, this,
                [this](const std::vector<ZazovoruVoda::LaunchTarget> &shortcuts) {
                    // The list is looked up when the result arrives, as a form can exist without
                    // one.
                    if (BindingTargetChoice *list = m_form.targetChoice())
                        list->setChoices(shortcuts);
                });
        connect(m_loader.get(), &ShortcutsListLoader::failed, this, &BindingFormSources::shortcutsFailed);
    }
    if (form.kind() == ZazovoruVoda::TargetKind::web) {
        // The scheduler starts from the form's current icon, custom flag and address, so the form
        // must have filled these, and created its address field, before its sources are made.
        const std::optional<QByteArray> icon =
            form.webIconData() ? std::optional<QByteArray>(bindingFormSourcesBytes(form.webIconData())) : std::nullopt;
        m_icons = std::make_unique<WebIconFetchScheduler>(icon, form.webIconIsCustom(), form.urlField()->text(),
                                                          m_services.iconTransport);
        connect(m_icons.get(), &WebIconFetchScheduler::iconChanged, this, &BindingFormSources::iconChanged);
    }
}

BindingFormSources::~BindingFormSources()
{
    cancelPendingWork();
}

// The makers keep the owner's address, so the owner must outlive every call to them. The services
// are captured by value, and each form's sources get their own copy.
BindingFormParts BindingFormSources::parts(DarireriPanelOwner &owner, Services services)
{
    BindingFormParts parts;
    DarireriPanelOwner *ownerPointer = &owner;
    parts.makeTargetChoice = [ownerPointer](BindingForm &form) -> BindingTargetChoice * {
        // The list is 24 narrower than the form, for example 406 in a form of 430, so the form
        // needs its size before this runs.
        return new TargetChoiceList(form, *ownerPointer, form.width() - 24);
    };
    parts.makeSources = [ownerPointer, services](BindingForm &form) -> std::unique_ptr<BindingTargetSources> {
        return std::make_unique<BindingFormSources>(form, *ownerPointer, services);
    };
    return parts;
}

// The guard is tested first: `m_owner` is a plain reference and must not be used once the owner
// object is gone.
bool BindingFormSources::ownerUsable() const
{
    return !m_ownerGuard.isNull() && !m_owner.isQuitting();
}

void BindingFormSources::cancelPendingWork()
{
    if (m_loader)
        m_loader->cancel();
    if (m_icons)
        m_icons->cancel();
}

// ===== Shortcuts =====

void BindingFormSources::loadChoices()
{
    // Applications are not read here; their rows are rebuilt from what is already known.
    if (m_form.kind() == ZazovoruVoda::TargetKind::app) {
        m_form.reloadChoiceList();
        return;
    }
    if (m_form.kind() != ZazovoruVoda::TargetKind::shortcut)
        return;
    BindingTargetChoice *list = m_form.targetChoice();
    // An earlier read is stopped first, so a retry does not leave two reads answering the same
    // list.
    if (m_loader)
        m_loader->cancel();
    // Shown before the load starts, so that a quick result or failure replaces this message and
    // not the other way round.
    if (list)
        list->showListMessage(m_ownerGuard ? QStringLiteral("正在读取快捷指令…") : QString());
    if (m_loader)
        m_loader->load();
    else
        shortcutsFailed();
}

void BindingFormSources::shortcutsFailed()
{
    BindingTargetChoice *list = m_form.targetChoice();
    if (list == nullptr)
        return;
    // The retry action is stored in the list and may be called after this object has gone, hence
    // the guarded pointer.
    QPointer<BindingFormSources> self(this);
    // Only this list type can offer a retry; any other implementation gets the plain message.
    if (auto *choices = qobject_cast<TargetChoiceList *>(list))
        choices->showLoadFailure([self] {
            if (self)
                self->loadChoices();
        });
    else
        list->showListMessage(QStringLiteral("暂时无法读取快捷指令"));
}

// ===== Dialogs =====

void BindingFormSources::present(const FileDialogRequest &request,
                                 void (BindingFormSources::*answer)(const std::optional<QStringList> &))
{
    // The flag goes up before the dialog opens and comes down in its callback, so presentDialog
    // must call back for a cancelled dialog too, or the flag would stay up.
    m_owner.setPickerActive(true);
    // The dialog belongs to the editor's panel, or to the launcher's while the editor has none.
    QWidget *parent = m_form.host().editorPanel();
    if (parent == nullptr)
        parent = m_owner.launcherPanel();
    // The callback can outlive this object, so it reads no members before testing `self`; guard
    // and owner pointer are captured separately to let it lower the flag regardless.
    QPointer<BindingFormSources> self(this);
    QPointer<QObject> guard = m_ownerGuard;
    DarireriPanelOwner *owner = &m_owner;
    m_services.presentDialog(request, parent, [self, guard, owner, answer](std::optional<QStringList> paths) {
        // The picker flag goes down first, whatever became of the form meanwhile.
        if (guard)
            owner->setPickerActive(false);
        if (!self) {
            return;
        }
        (self->*answer)(paths);
    });
}

// A null `focus` brings the editor forward and leaves the focus where it is.
void BindingFormSources::bringForward(QWidget *focus)
{
    m_form.host().bringEditorForward();
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

// General texts are filled in first and then overridden by kind, so the order of the blocks
// matters. Nothing is read from a form, only from the arguments.
FileDialogRequest BindingFormSources::targetRequest(ZazovoruVoda::TargetKind kind, const std::string &sourceKey,
                                                    const std::optional<ZazovoruVoda::LaunchTarget> &selected)
{
    using ZazovoruVoda::TargetKind;
    const QString key = QString::fromStdString(sourceKey);
    const QString title = TargetKindStyle::title(kind);
    FileDialogRequest request;
    request.title = QStringLiteral("绑定") + title;
    request.prompt = QStringLiteral("绑定");
    request.message = QStringLiteral("选择要绑定到 ") + key + QStringLiteral(" 的") + title + QStringLiteral("。");
    request.mode = kind == TargetKind::folder ? FileDialogRequest::Mode::directory : FileDialogRequest::Mode::file;
    if (kind == TargetKind::shell) {
        request.title = QStringLiteral("选择 Shell 脚本");
        request.message = QStringLiteral("选择要放到 ") + key + QStringLiteral(" 的 .sh 文件。");
        request.prompt = QStringLiteral("选择");
        request.nameFilters = {QStringLiteral("Shell 脚本 (*.sh)")};
    }
    if (kind == TargetKind::app) {
        // Applications are desktop entries or AppImages; most entries live in the system's application folder.
        request.nameFilters = {QStringLiteral("应用 (*.desktop *.AppImage *.appimage)")};
        request.startDirectory = QStringLiteral("/usr/share/applications");
    }
    // Placed last so that an existing target's location wins over a kind's default start folder.
    // "/data/docs/a.txt" opens "/data/docs"; a selected folder "/data/docs" opens its parent
    // "/data".
    if (selected && ZazovoruVoda::isFileSystem(kind))
        request.startDirectory = QFileInfo(QString::fromStdString(selected->location)).absolutePath();
    return request;
}

void BindingFormSources::pickTargetFromDisk()
{
    if (!ownerUsable())
        return;
    // The current selection only sets where the dialog starts; it stays unchanged until a valid
    // target has been picked.
    present(targetRequest(m_form.kind(), m_form.sourceKey(), m_form.selectedTarget()),
            &BindingFormSources::targetFileChosen);
}

void BindingFormSources::targetFileChosen(const std::optional<QStringList> &paths)
{
    // The owner may have gone or started quitting while the dialog was open, so the check made
    // before opening is repeated.
    if (!ownerUsable())
        return;
    using ZazovoruVoda::TargetKind;
    const TargetKind kind = m_form.kind();
    if (!paths || paths->isEmpty()) {
        // Cancelling closes the editor for files, folders and scripts, while the other kinds
        // return to the form with the focus on its first field.
        if (kind == TargetKind::file || kind == TargetKind::folder || kind == TargetKind::shell) {
            m_form.host().closeEditor(true);
            return;
        }
        bringForward(m_form.initialFocusView());
        return;
    }
    if (!m_services.makeTarget)
        return;
    const ZazovoruVoda::LaunchTarget target = m_services.makeTarget(kind, paths->first().toStdString());
    try {
        target.validate();
    } catch (const ZazovoruVoda::DarireriError &error) {
        // The form may be hidden after the dialog, so it is presented before the message is placed
        // in it. The old selection is still in place.
        m_form.presentAgainIfHidden();
        m_form.showError(QString::fromStdString(error.message()));
        return;
    }
    // The selection must be set first, since save() takes its target from it. Saving comes last
    // because it may close the form.
    m_form.setSelectedTarget(target);
    m_form.save();
}

void BindingFormSources::chooseScanFolder()
{
    if (!ownerUsable())
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("扫描应用文件夹");
    request.prompt = QStringLiteral("扫描");
    request.mode = FileDialogRequest::Mode::directory;
    present(request, &BindingFormSources::scanFolderChosen);
}

void BindingFormSources::scanFolderChosen(const std::optional<QStringList> &paths)
{
    if (!ownerUsable())
        return;
    if (!paths || paths->isEmpty()) {
        bringForward(nullptr);
        return;
    }
    // A copy is edited and committed as a whole, so a refused commit leaves the owner's current
    // configuration as it was.
    ZazovoruVoda::DarireriConfiguration next = m_owner.currentConfiguration();
    const std::string folder = bindingFormSourcesResolved(paths->first()).toStdString();
    // Comparing the resolved path keeps one folder, reached through different links, from being
    // added twice. A folder already listed is not added, but the scan below still runs again.
    if (std::find(next.scanDirectories.begin(), next.scanDirectories.end(), folder) == next.scanDirectories.end())
        next.scanDirectories.push_back(folder);
    // The scan starts only after the new folder has been accepted.
    if (!m_owner.commitConfiguration(next, false)) {
        m_form.showError(QStringLiteral("扫描目录暂时无法保存，请重试。"));
        return;
    }
    m_owner.scanApplications(true);
    BindingTargetChoice *list = m_form.targetChoice();
    bringForward(list ? list->filterField() : nullptr);
}

void BindingFormSources::chooseIconFile()
{
    if (!ownerUsable())
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("选择网页图标");
    request.prompt = QStringLiteral("选择");
    request.mode = FileDialogRequest::Mode::file;
    request.nameFilters = {QStringLiteral("图片 (*.png *.jpg *.jpeg *.tif *.tiff *.icns)")};
    present(request, &BindingFormSources::iconFileChosen);
}

// Reads the picked image, has it normalised and gives it to the scheduler. Any refusal arrives as
// an exception before the hand-over, so the icon in use stays.
void BindingFormSources::iconFileChosen(const std::optional<QStringList> &paths)
{
    if (!ownerUsable())
        return;
    if (!paths || paths->isEmpty()) {
        bringForward(nullptr);
        return;
    }
    const QString path = paths->first();
    try {
        const QFileInfo info(path);
        // Refused before reading: a huge file is never loaded into memory.
        if (info.exists() && info.size() > kMaximumIconFileBytes)
            throw ZazovoruVoda::DarireriError::invalidTarget("图标文件不得超过 2 MB。");
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw ZazovoruVoda::DarireriError::invalidTarget(WebsiteIconService::unreadableImageMessage.toStdString());
        // Read one byte past the limit, so that a file that grew after the check is still refused.
        const QByteArray data = file.read(kMaximumIconFileBytes + 1);
        const QByteArray icon = WebsiteIconService::normalizedIcon(data);
        // The form's own copy is not set here; it follows in iconChanged(), which is connected to
        // the scheduler.
        if (m_icons)
            m_icons->setCustomIcon(icon);
    } catch (const ZazovoruVoda::DarireriError &error) {
        m_form.showError(QString::fromStdString(error.message()));
    }
    // Reached after success and failure alike, so the user returns to the alias field in both
    // cases.
    bringForward(m_form.aliasField());
}

// ===== Web icon =====

void BindingFormSources::scheduleIconFetch()
{
    // The scheduler exists only in web forms, so for other kinds this does nothing.
    if (m_icons)
        m_icons->addressChanged(m_form.urlField()->text());
}

// Copies icon, custom flag and origin from the scheduler into the form, whose copies are the ones
// save() stores. Only the scheduler's signal is connected to this, so `m_icons` exists here.
void BindingFormSources::iconChanged()
{
    const std::optional<QByteArray> &icon = m_icons->iconData();
    m_form.setWebIconData(icon ? std::optional<ZazovoruVoda::Bytes>(bindingFormSourcesBytes(*icon)) : std::nullopt);
    m_form.setWebIconIsCustom(m_icons->iconIsCustom());
    const std::optional<QString> &origin = m_icons->fetchedIconOrigin();
    m_form.setFetchedIconOrigin(origin ? std::optional<std::string>(origin->toStdString()) : std::nullopt);
    // Comes last because the preview is drawn from the form's data, not the scheduler's.
    refreshIconImage();
}

QImage BindingFormSources::placeholderIcon(qreal devicePixelRatio)
{
    // The image has real pixels for the screen but is drawn in units of 52: at a ratio of 2 it is
    // 104 by 104 pixels.
    QImage image(QSize(52, 52) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // An inset of 1 on each side leaves a tile of 50 by 50, with room for the smoothed edge and
    // the shadow below it.
    const QRectF tile = QRectF(0, 0, 52, 52).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(tile, 12, 12);
    // A soft shadow one point below the tile: a few widening strokes fading out stand in for a 2-point blur.
    for (int step = 2; step >= 1; --step)
        painter.fillPath(path.translated(0, 1), QColor(0, 0, 0, qRound(0.16 * 255 / (step + 1))));
    painter.fillPath(path, QColor::fromRgbF(0.97f, 0.97f, 0.97f, 1.0f));
    // The inset of 13 on each side leaves 24 by 24 for the symbol.
    drawSymbol(painter, QStringLiteral("globe"), tile.adjusted(13, 13, -13, -13), QColor::fromRgbF(0.9f, 0.9f, 0.9f));
    // Painting must end before the image is returned, as the painter still refers to it.
    painter.end();
    return image;
}

// Shows the form's icon, or the placeholder when there is none or its bytes cannot be decoded.
// Kinds without a preview return at once.
void BindingFormSources::refreshIconImage()
{
    QLabel *view = m_form.iconView();
    if (view == nullptr)
        return;
    const qreal ratio = view->devicePixelRatioF();
    if (const auto &data = m_form.webIconData()) {
        QImage image = QImage::fromData(bindingFormSourcesBytes(data));
        if (!image.isNull()) {
            // Scaled in device pixels with its proportions kept: at a ratio of 2, a 100 by 50
            // image becomes 104 by 52 pixels and shows as 52 by 26.
            QPixmap pixmap =
                QPixmap::fromImage(image.scaled(QSize(52, 52) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            // Without the ratio the label would treat the device pixels as points and draw the
            // icon too large on a dense screen.
            pixmap.setDevicePixelRatio(ratio);
            view->setPixmap(pixmap);
            return;
        }
    }
    view->setPixmap(QPixmap::fromImage(placeholderIcon(ratio)));
}

} // namespace QuorvelDarireri
