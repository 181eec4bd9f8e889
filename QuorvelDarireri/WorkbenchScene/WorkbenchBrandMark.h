#pragma once

#include <QMetaObject>
#include <QWidget>

namespace QuorvelDarireri {

class ApplicationIconController;
class NotificationCenter;

/// The application's own icon, in the variant the user chose, as a square mark of `pointSize` points (32 by
/// default): the small icon image up to 32 points, the full one above; the "desktopcomputer" symbol when no image
/// can be had. Redraws when another icon is chosen. Decorative: never announced by accessibility.
class WorkbenchBrandMark final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kDefaultPointSize = 32;
    static constexpr const char *kFallbackSymbol = "desktopcomputer";

    /// Either service may be null (no icon image; no change announcements).
    WorkbenchBrandMark(ApplicationIconController *icons, NotificationCenter *notifications,
                       double pointSize = kDefaultPointSize, QWidget *parent = nullptr);
    ~WorkbenchBrandMark() override;

    double pointSize() const { return m_pointSize; }
    /// Whether the mark draws the stand-in symbol now (no icon image).
    bool drawsFallback() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    /// The redraw after an icon change ran.
    void iconRefreshed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ApplicationIconController *m_icons;
    double m_pointSize;
    QMetaObject::Connection m_iconChanges;
};

} // namespace QuorvelDarireri
