/*
 * Mirrors the scan page's painted texts in marker widgets and answers which help text lies under a
 * point. The constructor creates the fixed markers and gives them the texts that do not change;
 * update() then places them and fills in the rest from what the page passes. The same call
 * rebuilds the list of help rectangles, so helpAt() answers for the last update and finds nothing
 * before the first.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningScanElements.h"

#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleMarker.h"

#include <QWidget>
#include <filesystem>

namespace QuorvelDarireri {

SpaceCleaningScanElements::SpaceCleaningScanElements(QWidget *body) : m_body(body)
{
    const auto marker = [body](const char *identifier) {
        return new WorkbenchAccessibleMarker(QString::fromLatin1(identifier), body);
    };
    m_heading = marker("space-cleaning-scan-title");
    m_note = marker("space-cleaning-scan-note");
    m_note->setText(QStringLiteral("统计随扫描更新，文件用途、实际占用与保护状态以核验后的结果为准。"));
    m_place = marker("space-cleaning-scan-place");
    m_pathsHeader = marker("space-cleaning-scan-paths-header");
    m_pathsHeader->setText(QStringLiteral("最近检查的路径"));
    m_pathsHeader->setAccessibleDescription(QStringLiteral("实时采样"));
    m_placeholder = marker("space-cleaning-scan-paths-placeholder");
    m_placeholder->setText(QStringLiteral("正在读取扫描范围"));
    m_placeholder->setAccessibleDescription(QStringLiteral("开始检查后，这里显示最近读取的位置"));
    m_explanation = marker("space-cleaning-scan-explanation");
}

// "/home/a/b.txt" gives "b.txt". A path that ends in a slash has an empty last component, so the
// whole path is returned and the row still has a name.
QString SpaceCleaningScanElements::recentName(const QString &path)
{
    const QString name = QString::fromStdString(std::filesystem::path(path.toStdString()).filename().string());
    return name.isEmpty() ? path : name;
}

void SpaceCleaningScanElements::update(const Texts &texts, const Places &places)
{
    m_heading->setText(texts.title);
    m_heading->setAccessibleDescription(texts.subtitle);
    m_heading->place(places.heading);
    m_note->place(places.note);
    m_place->setText(texts.directory);
    m_place->setAccessibleDescription(texts.item);
    m_place->place(places.place);
    m_pathsHeader->place(places.pathsHeader);
    // The placeholder shares the list's place with the rows, so it gets an empty rectangle as soon
    // as there is one path.
    m_placeholder->place(texts.recentPaths.empty() ? places.list : QRectF());
    m_explanation->setText(texts.scopeSummary);
    m_explanation->setAccessibleDescription(
        QStringLiteral("这里仅展示最近的采样位置；完整项目、覆盖情况与保留规则将在扫描结束后显示。"));
    m_explanation->place(places.explanation);

    m_help.clear();
    if (!texts.directoryHelp.isEmpty())
        m_help.emplace_back(places.directoryLine, texts.directoryHelp);
    // Rows are added on demand and kept for reuse; when the list gets shorter, the surplus ones
    // get an empty rectangle in the loop below.
    while (m_rows.size() < texts.recentPaths.size())
        m_rows.push_back(new WorkbenchAccessibleMarker(
            QStringLiteral("space-cleaning-scan-recent-") + QString::number(m_rows.size()), m_body));
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        if (index >= texts.recentPaths.size()) {
            m_rows[index]->place(QRectF());
            continue;
        }
        // A row reads as it is drawn, its name and then the whole path under it.
        const QString &path = texts.recentPaths[index];
        const QString name = recentName(path);
        m_rows[index]->setText(name == path ? path : name + QStringLiteral("，") + path);
        // Has to match the painted rows: 52 high with a 1-point separator between them, so the row
        // at index 2 starts 2 * 53 = 106 below the list's top.
        const QRectF row(places.list.left(), places.list.top() + double(index) * (kRowHeight + 1), places.list.width(),
                         kRowHeight);
        m_rows[index]->place(row);
        m_help.emplace_back(row, path);
    }
}

QString SpaceCleaningScanElements::helpAt(const QPointF &point) const
{
    for (const auto &[rect, help] : m_help)
        if (rect.contains(point))
            return help;
    return {};
}

} // namespace QuorvelDarireri
