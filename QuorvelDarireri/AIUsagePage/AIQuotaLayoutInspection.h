#pragma once

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <map>
#include <optional>

namespace QuorvelDarireri {

/// Where the AI page's measured regions (quota cards, quota rows, the daily chart's cells, points and bars) end up
/// on screen, for the self-checks. A check installs a registry on the window it builds; views register a region
/// under its identifier as a widget of its own or as a rectangle they paint inside a widget. In the running program
/// no registry is installed and the views register nothing. Entries never keep a widget alive.
class AIQuotaLayoutInspection final
{
public:
    /// Makes `registry` the one of `root` and everything inside it; nullptr removes it.
    static void install(QWidget *root, AIQuotaLayoutInspection *registry);
    /// The registry of the nearest ancestor (the widget itself included) that has one.
    static AIQuotaLayoutInspection *of(const QWidget *widget);

    /// Marks `widget`'s whole rectangle as the region `identifier`: each time it is shown it registers with the
    /// registry it then lies under, if any. Nothing else about the widget changes.
    static void measure(QWidget *widget, const QString &identifier);

    /// The region is `widget`'s whole rectangle; replaces what the identifier held.
    void registerWidget(const QString &identifier, QWidget *widget);
    /// The region is `rect` in `owner`'s coordinates; replaces what the identifier held.
    void registerRegion(const QString &identifier, QWidget *owner, const QRectF &rect);

    /// The region in global (screen) coordinates: none when never registered, when its widget is gone or not shown
    /// in a window, or when it is empty or not finite.
    std::optional<QRectF> screenFrame(const QString &identifier) const;
    std::size_t size() const { return m_regions.size(); }

private:
    struct Region
    {
        QPointer<QWidget> owner;
        /// None: the owner's whole rectangle.
        std::optional<QRectF> rect;
    };
    std::map<QString, Region> m_regions;
};

} // namespace QuorvelDarireri
