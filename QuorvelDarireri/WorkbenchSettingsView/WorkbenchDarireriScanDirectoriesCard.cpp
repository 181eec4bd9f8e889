/*
 * Lists the directories scanned for applications, the system's first and the configured ones after
 * them, with a button to add more. The card changes nothing itself: clicks go to the model, and
 * its configurationChanged signal brings the result back as rebuilt rows and a refreshed button.
 * The rows are rebuilt only if the configured list differs from the one last shown. The title and
 * path helpers depend on a home directory without a trailing slash, which homeDirectory()
 * provides.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriScanDirectoriesCard.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriLabel.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModel.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

bool scanCardStartsWith(const std::string &text, const std::string &prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

/// Inside `home` (or `home` itself); a root home holds nothing, or every path would read as inside it.
bool scanCardInHome(const std::string &path, const std::string &home)
{
    if (home.empty() || home == "/")
        return false;
    // The slash is part of the prefix so that a sibling does not match: with the home "/home/me",
    // "/home/me/apps" is inside but "/home/mel" is not.
    return path == home || scanCardStartsWith(path, home + "/");
}

} // namespace

WorkbenchDarireriScanDirectoriesCard::WorkbenchDarireriScanDirectoriesCard(WorkbenchDarireriSettingsModel &model,
                                                                           QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("qz.settings.darireri.scan-directories"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 0);
    layout->setSpacing(0);

    auto *heading = new WorkbenchDarireriLabel(
        QStringLiteral("应用扫描范围"), 13, QFont::Medium, [](const ThemePalette &palette) { return palette.ink(); },
        this);
    heading->setObjectName(QStringLiteral("qz.settings.darireri.scan-directories.heading"));
    layout->addWidget(heading);
    layout->addSpacing(4);

    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    layout->addLayout(m_rowsLayout);
    layout->addSpacing(10);

    auto *addLine = new QHBoxLayout;
    addLine->setContentsMargins(0, 0, 0, 0);
    m_addButton = new WBButton(QStringLiteral("添加目录"), WBButtonStyle(false, false, true), this);
    m_addButton->setObjectName(QStringLiteral("qz.settings.darireri.add-directory"));
    m_addButton->setAccessibleName(QStringLiteral("添加目录"));
    // window() is asked at the click, so the chooser gets the window the card is in by then, not
    // the one at construction.
    connect(m_addButton, &QAbstractButton::clicked, this, [this] { m_model.addScanDirectories(window()); });
    addLine->addWidget(m_addButton);
    addLine->addStretch(1);
    layout->addLayout(addLine);

    // A change of the configuration can alter both the rows and whether the limit is reached,
    // while the picker's state concerns just the button.
    connect(&m_model, &WorkbenchDarireriSettingsModel::configurationChanged, this, [this] {
        rebuildRows();
        refreshAddButton();
    });
    connect(&m_model, &WorkbenchDarireriSettingsModel::pickerBusyChanged, this,
            &WorkbenchDarireriScanDirectoriesCard::refreshAddButton);
    rebuildRows();
    refreshAddButton();
}

std::string WorkbenchDarireriScanDirectoriesCard::homeDirectory()
{
    // cleanPath drops a trailing slash, which the comparisons with `home` and the cut in
    // abbreviatedPath rely on.
    return QDir::cleanPath(QDir::homePath()).toStdString();
}

QString WorkbenchDarireriScanDirectoriesCard::defaultDirectoryTitle(const std::string &path, const std::string &home)
{
    const bool inHome = scanCardInHome(path, home);
    if (inHome && path == home + "/Applications")
        return QStringLiteral("AppImage 应用");
    // This test comes before the general one for the home:
    // "/home/me/.local/share/flatpak/exports/share/applications" lies inside the home but is to be
    // titled by its package kind. The first match wins, so the order of these cases matters.
    if (path.find("/flatpak/exports/") != std::string::npos)
        return QStringLiteral("Flatpak 应用");
    if (scanCardStartsWith(path, "/var/lib/snapd/") || scanCardStartsWith(path, "/snap/"))
        return QStringLiteral("Snap 应用");
    if (inHome)
        return QStringLiteral("用户应用程序");
    if (path == "/usr/share/applications")
        return QStringLiteral("系统应用程序");
    return QStringLiteral("应用程序");
}

QString WorkbenchDarireriScanDirectoriesCard::directoryTitle(const std::string &path)
{
    const QString text = QString::fromStdString(path);
    // Cleaning first makes "/opt/tools/" give "tools"; uncleaned, the trailing slash would leave
    // an empty file name. The root has no name even then, so the path itself serves as its title.
    const QString name = QFileInfo(QDir::cleanPath(text)).fileName();
    return name.isEmpty() ? text : name;
}

QString WorkbenchDarireriScanDirectoriesCard::abbreviatedPath(const std::string &path, const std::string &home)
{
    if (!scanCardInHome(path, home))
        return QString::fromStdString(path);
    // The rest keeps its leading slash, so "/home/me/apps" becomes "~/apps" and the home itself
    // becomes "~".
    return QStringLiteral("~") + QString::fromStdString(path.substr(home.size()));
}

void WorkbenchDarireriScanDirectoriesCard::rebuildRows()
{
    const std::vector<std::string> &directories = m_model.configuration().scanDirectories;
    // A reload that kept the list keeps the rows, and with them the keyboard focus on a remove button.
    if (m_rowsBuilt && directories == m_shownDirectories)
        return;
    m_rowsBuilt = true;
    m_shownDirectories = directories;
    for (WBSettingRow *row : m_rows) {
        m_rowsLayout->removeWidget(row);
        // The row stays a child of the card until the event loop deletes it, so it is hidden at
        // once. Deletion is deferred because the rebuild may be running inside the click of that
        // row's own remove button.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();

    const std::string home = homeDirectory();
    const auto addRow = [&](const std::string &path, bool isDefault) {
        const QString title = isDefault ? defaultDirectoryTitle(path, home) : directoryTitle(path);
        QWidget *trailing = nullptr;
        if (isDefault) {
            trailing = new WBStatusPill(QStringLiteral("默认"), false);
        } else {
            WBButton *remove = WBButton::icon(QStringLiteral("minus.circle"), WBIconButtonStyle(28, true));
            remove->setObjectName(QStringLiteral("qz.settings.darireri.remove-directory"));
            remove->setAccessibleName(QStringLiteral("移除扫描目录 ") + title);
            remove->setToolTip(QStringLiteral("移除扫描目录"));
            // `path` is captured by value, as the click comes long after the reference handed to
            // addRow has gone.
            connect(remove, &QAbstractButton::clicked, this, [this, path] { m_model.removeScanDirectory(path); });
            trailing = remove;
        }
        trailing->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        WBSettingRow::Options options;
        options.showsDivider = true;
        options.subtitleTruncation = Qt::ElideMiddle;
        auto *row = new WBSettingRow(title, abbreviatedPath(path, home), trailing, options, this);
        row->setAccessibleName(title);
        // The visible subtitle may be abbreviated and elided in the middle; the description
        // carries the full path.
        row->setAccessibleDescription(QString::fromStdString(path));
        m_rowsLayout->addWidget(row);
        m_rows.push_back(row);
    };
    // These come from the model, not from the configured list, and get a pill in place of a remove
    // button.
    for (const std::string &path : m_model.systemApplicationDirectories())
        addRow(path, true);
    for (const std::string &path : directories)
        addRow(path, false);
}

void WorkbenchDarireriScanDirectoriesCard::refreshAddButton()
{
    // At or above the limit counts as full, so a configuration that already holds too many
    // directories keeps adding disabled as well.
    const bool full =
        m_model.configuration().scanDirectories.size() >= WorkbenchDarireriSettingsModel::kMaximumScanDirectories;
    // Both conditions go through one call, so closing the chooser does not enable the button when
    // the directories just added have filled the list.
    m_addFocus.setEnabled(m_addButton, !full && !m_model.pickerBusy());
}

} // namespace QuorvelDarireri
