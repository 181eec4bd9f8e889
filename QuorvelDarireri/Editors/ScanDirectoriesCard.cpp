#include "QuorvelDarireri/Editors/ScanDirectoriesCard.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Editors/EditorCardParts.h"
#include "QuorvelDarireri/Editors/EditorControls.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"
#include "QuorvelDarireri/Platform/ApplicationFolders.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <algorithm>

namespace QuorvelDarireri {
namespace {

QString scanDirectoriesHome()
{
    return QDir::homePath();
}

bool scanDirectoriesInHome(const QString &path)
{
    const QString home = scanDirectoriesHome();
    return path == home || path.startsWith(home + QLatin1Char('/'));
}

} // namespace

ScanDirectoriesCard::ScanDirectoriesCard(DarireriPanelOwner &owner, DarireriEditing &host,
                                         std::vector<std::string> defaultFolders, QWidget *parent)
    : CardView(parent), m_owner(owner), m_host(host), m_ownerGuard(owner.ownerObject()),
      m_defaults(std::move(defaultFolders)), m_directories(owner.currentConfiguration().scanDirectories),
      m_original(m_directories)
{
    resize(kWidth, kHeight);
    setRadius(20);
    setAccessibleName(QStringLiteral("管理扫描范围"));
    EditorControls::makeLabel(this, QStringLiteral("管理扫描范围"), QRect(16, 18, 330, 24), 14, Palette::ink());
    QPointer<QObject> guard = m_ownerGuard;
    DarireriEditing *editing = &m_host;
    m_closeButton = EditorControls::makeButton(this, QString(), QStringLiteral("xmark"), QRect(386, 15, 28, 28), false,
                                               false, [guard, editing] {
                                                   if (guard)
                                                       editing->requestCloseEditor();
                                               });
    m_closeButton->setAccessibleName(QStringLiteral("关闭扫描范围"));

    m_rows = new QWidget;
    m_scroll = EditorCardParts::scrollView(this, QRect(12, 60, 406, 314), m_rows);

    QPointer<ScanDirectoriesCard> self(this);
    m_addButton = EditorControls::makeButton(this, QString(), QStringLiteral("plus"), QRect(12, 386, 34, 32), false,
                                             true, [self] {
                                                 if (self)
                                                     self->chooseDirectories();
                                             });
    EditorControls::nameIconButton(m_addButton, QStringLiteral("添加应用扫描目录"));
    m_cancelButton = EditorControls::makeButton(this, QStringLiteral("取消"), QString(), QRect(214, 386, 96, 32), false,
                                                true, [guard, editing] {
                                                    if (guard)
                                                        editing->requestCloseEditor();
                                                });
    m_saveButton = EditorControls::makeButton(this, QStringLiteral("保存"), QString(), QRect(322, 386, 96, 32), true,
                                              false, [self] {
                                                  if (self)
                                                      self->save();
                                              });
    reloadRows();
}

std::vector<std::string> ScanDirectoriesCard::defaultFolders(const ApplicationFolders &folders)
{
    std::vector<std::string> result;
    const auto append = [&](const std::vector<std::string> &list) {
        for (const auto &folder : list)
            if (std::find(result.begin(), result.end(), folder) == result.end())
                result.push_back(folder);
    };
    append(folders.desktopEntryFolders());
    append(folders.appImageFolders());
    return result;
}

QString ScanDirectoriesCard::title(const Entry &entry)
{
    const QString path = QString::fromStdString(entry.path);
    if (entry.isDefault)
        return scanDirectoriesInHome(path) ? QStringLiteral("用户应用程序") : QStringLiteral("系统应用程序");
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

QString ScanDirectoriesCard::displayPath(const std::string &path)
{
    const QString text = QString::fromStdString(path);
    const QString home = scanDirectoriesHome();
    if (home.length() > 1 && scanDirectoriesInHome(text))
        return QStringLiteral("~") + text.mid(home.length());
    return text;
}

bool ScanDirectoriesCard::ownerAlive() const
{
    return !m_ownerGuard.isNull();
}

bool ScanDirectoriesCard::isDefault(const std::string &path) const
{
    return std::find(m_defaults.begin(), m_defaults.end(), path) != m_defaults.end();
}

std::vector<ScanDirectoriesCard::Entry> ScanDirectoriesCard::entries() const
{
    std::vector<Entry> list;
    for (const auto &path : m_defaults)
        list.push_back({path, true});
    for (const auto &path : m_directories)
        list.push_back({path, false});
    return list;
}

void ScanDirectoriesCard::reloadRows()
{
    for (QWidget *child : m_rows->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
    m_removeButtons.clear();
    const std::vector<Entry> list = entries();
    m_rows->resize(406, std::max(62 * int(list.size()), 314));
    QFileIconProvider icons;
    QPointer<ScanDirectoriesCard> self(this);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Entry &entry = list[i];
        const int y = 62 * int(i);
        const QString path = QString::fromStdString(entry.path);
        auto *icon = new QLabel(m_rows);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->setGeometry(8, y + 17, 26, 26);
        const QFileInfo info(path);
        // A folder that is not there (yet) still shows as a folder.
        const QIcon folderIcon = info.isDir() ? icons.icon(info) : icons.icon(QFileIconProvider::Folder);
        icon->setPixmap(folderIcon.pixmap(QSize(26, 26), devicePixelRatioF()));
        icon->show();
        const QString rowTitle = title(entry);
        EditorControls::makeLabel(m_rows, rowTitle, QRect(46, y + 8, 286, 22), 13, Palette::ink())->show();
        QLabel *pathLabel =
            EditorControls::makeLabel(m_rows, displayPath(entry.path), QRect(46, y + 32, 310, 18), 11, Palette::text());
        pathLabel->setToolTip(path);
        pathLabel->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        pathLabel->show();
        if (entry.isDefault) {
            EditorControls::makeLabel(m_rows, QStringLiteral("默认"), QRect(355, y + 12, 38, 20), 10,
                                      Palette::secondaryText())
                ->show();
            continue;
        }
        const std::string removed = entry.path;
        ActionButton *remove = EditorControls::makeButton(m_rows, QString(), QStringLiteral("minus"),
                                                          QRect(366, y + 17, 26, 26), false, false, [self, removed] {
                                                              if (self)
                                                                  self->removeDirectory(removed);
                                                          });
        remove->setToolTip(QStringLiteral("移除这个扫描目录"));
        remove->setAccessibleName(QStringLiteral("移除扫描目录 ") + rowTitle);
        remove->show();
        m_removeButtons.append(remove);
    }
    if (m_saveButton)
        m_saveButton->setEnabled(hasUnsavedChanges());
    if (m_addButton)
        m_addButton->setEnabled(m_directories.size() < kMaximumDirectories);
}

void ScanDirectoriesCard::chooseDirectories()
{
    if (!ownerAlive() || m_owner.isPickerActive())
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("添加扫描目录");
    request.prompt = QStringLiteral("添加");
    request.mode = FileDialogRequest::Mode::directories;
    m_owner.setPickerActive(true);
    QPointer<QObject> guard = m_ownerGuard;
    DarireriPanelOwner *owner = &m_owner;
    QPointer<ScanDirectoriesCard> self(this);
    QWidget *sheetParent = m_host.editorPanel() ? static_cast<QWidget *>(m_host.editorPanel()) : this;
    presentDialog(request, sheetParent, [guard, owner, self](std::optional<QStringList> paths) {
        if (guard)
            owner->setPickerActive(false);
        if (self)
            self->addChosenDirectories(paths);
    });
}

void ScanDirectoriesCard::addChosenDirectories(const std::optional<QStringList> &paths)
{
    if (paths) {
        for (const QString &chosen : *paths) {
            const QFileInfo info(chosen);
            QString resolved = info.canonicalFilePath();
            if (resolved.isEmpty())
                resolved = QDir::cleanPath(info.absoluteFilePath());
            const std::string path = resolved.toStdString();
            if (m_directories.size() >= kMaximumDirectories || isDefault(path) ||
                std::find(m_directories.begin(), m_directories.end(), path) != m_directories.end())
                continue;
            m_directories.push_back(path);
        }
        reloadRows();
    }
    bringForward(m_addButton);
}

void ScanDirectoriesCard::removeDirectory(const std::string &path)
{
    const auto found = std::find(m_directories.begin(), m_directories.end(), path);
    const auto at = int(found - m_directories.begin());
    m_directories.erase(std::remove(m_directories.begin(), m_directories.end(), path), m_directories.end());
    reloadRows();
    // The keyboard stays where the removed row stood: on the remove button of the row now in its place, else of
    // the row before it, else on the add button.
    QWidget *next = nullptr;
    if (!m_removeButtons.isEmpty())
        next = m_removeButtons[std::min(at, int(m_removeButtons.size()) - 1)];
    else
        next = m_addButton;
    if (next == nullptr)
        return;
    next->setFocus(Qt::OtherFocusReason);
    for (QWidget *up = next->parentWidget(); up != nullptr; up = up->parentWidget())
        if (auto *scroller = qobject_cast<QScrollArea *>(up)) {
            scroller->ensureWidgetVisible(next, 0, 8);
            break;
        }
}

void ScanDirectoriesCard::bringForward(QWidget *focus)
{
    if (QWidget *top = window()) {
        top->raise();
        top->activateWindow();
    }
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

bool ScanDirectoriesCard::save()
{
    if (!ownerAlive())
        return false;
    if (const auto *panel = qobject_cast<const DarireriPanel *>(window()); panel && panel->processingMarkedKey())
        return false;
    ZazovoruVoda::DarireriConfiguration next = m_owner.currentConfiguration();
    next.scanDirectories = m_directories;
    if (!m_owner.commitConfiguration(next, false)) {
        bringForward(nullptr);
        return false;
    }
    DarireriPanelOwner &owner = m_owner;
    // Closing deletes this card; nothing of it is touched afterwards.
    m_host.closeEditor(true);
    owner.scanApplications(true);
    return true;
}

void ScanDirectoriesCard::requestClose()
{
    if (!hasUnsavedChanges()) {
        m_host.closeEditor(true);
        return;
    }
    if (m_confirmation.shade)
        return;
    const DiscardConfirmation::Layout layout{QRect(35, 122, 360, 186), 14,
                                             QRect(18, 18, 324, 24),   QRect(18, 60, 324, 38),
                                             QRect(18, 136, 156, 32),  QRect(186, 136, 156, 32)};
    m_confirmation = DiscardConfirmation::askBeforeClosing(
        this, *this, layout, QStringLiteral("尚未保存的扫描目录修改将被放弃。"), m_host, m_ownerGuard);
}

bool ScanDirectoriesCard::dismissConfirmation()
{
    if (!m_confirmation.dismiss())
        return false;
    if (m_addButton)
        m_addButton->setFocus(Qt::OtherFocusReason);
    return true;
}

std::vector<QWidget *> ScanDirectoriesCard::tabFocusViews() const
{
    const QList<QWidget *> controls = keyboardControls();
    return std::vector<QWidget *>(controls.begin(), controls.end());
}

QWidget *ScanDirectoriesCard::initialFocusView()
{
    return m_addButton;
}

bool ScanDirectoriesCard::interceptCloseRequest()
{
    requestClose();
    return true;
}

bool ScanDirectoriesCard::handleKeyDown(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Escape && m_confirmation.shade && dismissConfirmation();
}

QList<QWidget *> ScanDirectoriesCard::keyboardControls() const
{
    if (m_confirmation.shade)
        return m_confirmation.buttons();
    QList<QWidget *> controls;
    if (m_closeButton)
        controls.append(m_closeButton);
    for (const auto &button : m_removeButtons)
        if (button)
            controls.append(button);
    for (QWidget *button : {static_cast<QWidget *>(m_addButton), static_cast<QWidget *>(m_cancelButton),
                            static_cast<QWidget *>(m_saveButton)})
        if (button)
            controls.append(button);
    return controls;
}

} // namespace QuorvelDarireri
