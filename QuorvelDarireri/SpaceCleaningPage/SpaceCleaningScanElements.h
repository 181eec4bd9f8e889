#pragma once

#include <QRectF>
#include <QString>
#include <utility>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

class WorkbenchAccessibleMarker;

/// The scan page's drawn texts as elements of their own, so that a screen reader hears them where they stand: the
/// status heading, the note under the counters, the directory card's place, the recent paths' header and its rows
/// (or the placeholder while none was read) and the explanation under them. It also keeps the help texts the
/// pointer finds over the directory line and over each recent row.
class SpaceCleaningScanElements
{
public:
    explicit SpaceCleaningScanElements(QWidget *body);

    /// What the page draws now.
    struct Texts
    {
        QString title;
        QString subtitle;
        /// The directory line as drawn ("正在确认可访问的目录…" while none is known) and its help (the directory).
        QString directory;
        QString directoryHelp;
        QString item;
        QString scopeSummary;
        std::vector<QString> recentPaths;
    };
    /// Where it draws it, in the body's coordinates.
    struct Places
    {
        QRectF heading;
        QRectF note;
        QRectF directoryLine;
        QRectF place;
        QRectF pathsHeader;
        QRectF list;
        QRectF explanation;
    };
    void update(const Texts &texts, const Places &places);
    /// The help text of what lies under `point`: the whole path of a recent row, the directory being read; empty
    /// elsewhere.
    QString helpAt(const QPointF &point) const;

    /// The height of one recent row; rows are 1 point apart, where their separator line stands.
    static constexpr double kRowHeight = 52;
    /// The name a recent row shows for a path: its last component, or the path itself when it has none ("~").
    static QString recentName(const QString &path);

private:
    QWidget *m_body;
    WorkbenchAccessibleMarker *m_heading;
    WorkbenchAccessibleMarker *m_note;
    WorkbenchAccessibleMarker *m_place;
    WorkbenchAccessibleMarker *m_pathsHeader;
    WorkbenchAccessibleMarker *m_placeholder;
    WorkbenchAccessibleMarker *m_explanation;
    std::vector<WorkbenchAccessibleMarker *> m_rows;
    std::vector<std::pair<QRectF, QString>> m_help;
};

} // namespace QuorvelDarireri
