#pragma once

#include "QuorvelDarireri/NativeViews/ApplicationIconSource.h"

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

namespace QuorvelDarireri {

class NotificationCenter;
class UserDefaults;

/// The icons the program can wear. There is one today.
enum class ApplicationIconChoice { desk };

/// The look of the panel a status-bar image stands on; `unknown` when the desktop does not tell (no portal), and
/// the panel may be light, dark or a picture.
enum class StatusPanelLook { light, dark, unknown };

/// "desk".
QString rawValue(ApplicationIconChoice choice);
/// The choice with this raw value; exactly "desk" is accepted.
std::optional<ApplicationIconChoice> applicationIconChoice(const QString &rawValue);
QString title(ApplicationIconChoice choice);
QString detail(ApplicationIconChoice choice);

/// Knows which icon is chosen, loads and caches its images from the resource folder's `AppIcons/`, applies it
/// to the application, remembers the choice in the settings and tells observers when it was applied. One
/// instance is made by the composition root before the launcher controller and passed to whoever draws it.
class ApplicationIconController : public QObject, public ApplicationIconSource
{
    Q_OBJECT
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)

public:
    using LoadImage = std::function<QIcon(ApplicationIconChoice)>;
    using LoadOptionalImage = std::function<QIcon()>;
    using ApplyImage = std::function<void(const QIcon &)>;

    /// Settings key holding the chosen choice's raw value.
    static constexpr const char *kDefaultsKey = "Quorvel.applicationIcon";
    static constexpr const char *kUnreadableIconMessage = "暂时无法读取应用图标。";

    ApplicationIconController(UserDefaults &defaults, NotificationCenter &notifications, LoadImage loadImage,
                              LoadOptionalImage loadSmallImage, LoadOptionalImage loadMenuImage, ApplyImage applyImage,
                              QObject *parent = nullptr);

    /// The controller with the default operations over a resource folder (none for a bare executable).
    static std::unique_ptr<ApplicationIconController>
    withResources(UserDefaults &defaults, NotificationCenter &notifications,
                  std::optional<std::filesystem::path> resourceFolder);

    ApplicationIconChoice selection() const { return m_selection; }
    const std::optional<QString> &error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }

    /// Applies the chosen icon; false (with `error` set) when its image cannot be read.
    bool applyCurrentIcon();
    /// The icon for a point size: the small image up to 32 points, else the full image.
    QIcon image(double pointSize) override;
    QIcon fullImage(ApplicationIconChoice choice);
    /// The status-bar image (18 points, a mask the desktop may tint); null when there is none.
    QIcon menuBarImage();
    /// The status-bar image drawn for a panel of that look: its glyph dark on a light panel and light on a dark
    /// one, since most tray hosts show the pixels as given; on a panel of unknown look, the dark glyph on a light
    /// plate with a dark rim, which reads on any panel. Null when there is no status-bar image.
    QIcon menuBarImage(StatusPanelLook panel);
    /// The glyph colour of the status-bar image on a panel of that look.
    static QColor statusGlyphColor(StatusPanelLook panel);

    /// The full icon file of a choice ("AppIcons/desk.png").
    static QIcon loadIconFile(ApplicationIconChoice choice, const std::optional<std::filesystem::path> &resourceFolder);
    /// An icon made from "<name>-1x.png" (scale 1) and "<name>.png" (scale 2); a file whose pixels are not exactly
    /// scale × points square is skipped. Null when neither scale is usable.
    static QIcon loadPNGIcon(const QString &name, int pointSize, bool isTemplate,
                             const std::optional<std::filesystem::path> &resourceFolder);

Q_SIGNALS:
    void errorChanged();

private:
    UserDefaults &m_defaults;
    NotificationCenter &m_notifications;
    LoadImage m_loadImage;
    LoadOptionalImage m_loadSmallImage;
    LoadOptionalImage m_loadMenuImage;
    ApplyImage m_applyImage;
    ApplicationIconChoice m_selection = ApplicationIconChoice::desk;
    std::optional<QString> m_error;
    std::map<ApplicationIconChoice, QIcon> m_images;
    QIcon m_smallImage;
    QIcon m_menuImage;
    /// The tinted status-bar images, made from the `m_menuImage` whose cache key they carry.
    std::map<StatusPanelLook, std::pair<qint64, QIcon>> m_panelImages;
};

} // namespace QuorvelDarireri
