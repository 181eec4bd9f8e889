#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include <QRectF>
#include <QWidget>
#include <cstdint>
#include <optional>

namespace QuorvelDarireri {

class WBButton;
class WorkbenchAccessibleMarker;

/// "全部范围" or "自选目录": the radio mark (accent when selected) and the title, 32 high, the whole label clickable;
/// under the pointer the whole target takes the control fill, so its reach shows before the click.
class SpaceCleaningScopeChoiceButton final : public ClickableButton
{
    Q_OBJECT

public:
    SpaceCleaningScopeChoiceButton(const QString &title, const QString &identifier, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool selected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
    bool m_hovered = false;
};

/// One extra folder of a custom scope: its name, its parent's display path and the button that takes it out of
/// the scope (never touching the folder itself).
class SpaceCleaningLocationTile final : public QWidget
{
    Q_OBJECT

public:
    SpaceCleaningLocationTile(const QString &name, const QString &parentPath, const QString &displayPath,
                              QWidget *parent = nullptr);
    WBButton *removeButton() const { return m_remove; }

Q_SIGNALS:
    void removeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_name;
    QString m_parentPath;
    WBButton *m_remove;
};

/// The start actions' reassurance: the shield in the accent, the title ("扫描全部可访问范围" or "扫描 n 个已选范围")
/// and "仅读取信息，扫描后再选择处理".
class SpaceCleaningActionSummary final : public QWidget
{
    Q_OBJECT

public:
    explicit SpaceCleaningActionSummary(QWidget *parent = nullptr);
    void setTitle(const QString &title);
    QString title() const { return m_title; }
    /// Its width on one line.
    double naturalWidth() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};

/// The way back to results still held: the date and scope of the last scan, whether they are stale, the
/// recommended and other reviewable totals and the button that opens them.
class SpaceCleaningPreviousResultsCard final : public QWidget
{
    Q_OBJECT

public:
    explicit SpaceCleaningPreviousResultsCard(QWidget *parent = nullptr);

    struct Figures
    {
        QString dateLine;
        bool requiresRescan = false;
        std::uint64_t recommendedBytes = 0;
        int recommendedCount = 0;
        std::uint64_t otherBytes = 0;
        int otherCount = 0;
        friend bool operator==(const Figures &, const Figures &) = default;
    };
    void setFigures(const Figures &figures);
    const Figures &figures() const { return m_figures; }
    WBButton *openButton() const { return m_open; }
    static constexpr int kHeight = 120;
    /// The least of the card that stands in view at the foot of the page: its inset and heading line.
    static constexpr int kLeastPartInView = 40;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    /// Where the card draws its texts, for a width and the figures held.
    struct Parts
    {
        QRectF title, dateLine, state, recommended, other;
    };
    Parts parts() const;
    /// Gives each drawn text its element, so that a screen reader hears what the card holds.
    void placeMarkers();

    Figures m_figures;
    WBButton *m_open;
    WorkbenchAccessibleMarker *m_titleMarker;
    WorkbenchAccessibleMarker *m_dateMarker;
    WorkbenchAccessibleMarker *m_stateMarker;
    WorkbenchAccessibleMarker *m_recommendedMarker;
    WorkbenchAccessibleMarker *m_otherMarker;
};

} // namespace QuorvelDarireri
