#pragma once

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include <QFont>
#include <QWidget>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class ClickableButton;
class WorkbenchAccessibleMarker;

/// The tile of one scope group: the main button (symbol, short title, summary and, stacked at 112 or more, the
/// path row) marks the group as the one explained below; for a custom scope an inclusion toggle sits at its end.
/// Everything it shows comes from its fields and the group's texts.
class SpaceCleaningScopeTile final : public QWidget
{
    Q_OBJECT

public:
    explicit SpaceCleaningScopeTile(CleaningScopeGroup group, QWidget *parent = nullptr);

    struct State
    {
        bool active = false;
        bool custom = false;
        bool included = false;
        bool stacked = false;
        /// The folders the card names; none shows the group's fixed locations.
        std::vector<std::string> locations;
        friend bool operator==(const State &, const State &) = default;
    };
    void setState(const State &state);
    const State &state() const { return m_state; }
    CleaningScopeGroup group() const { return m_group; }
    ClickableButton *openButton() const { return m_open; }
    /// Present only for a custom scope.
    ClickableButton *toggleButton() const { return m_toggle; }

    /// The path row's text for a row of `width`: three paths, two, one with " 等 n 处", else the first path
    /// truncated (the first that fits, in that order).
    static QString pathRowText(const std::vector<QString> &paths, const QFont &font, double width);
    /// The path row is shown (stacked tiles of 112 or more).
    bool showsPathRow() const { return m_state.stacked && height() >= 112; }
    QString shownPathRow() const;
    /// Where the path row is drawn; empty when there is none.
    QRectF pathRowRect() const;
    /// Where the subtitle under the title is drawn, in the tile's coordinates.
    QRectF subtitleRect() const;

Q_SIGNALS:
    void openRequested();
    void toggleRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF labelRect() const;
    /// Puts the path row's element where the row is drawn, speaking the text it shows.
    void placePathMarker();

    CleaningScopeGroup m_group;
    State m_state;
    ClickableButton *m_open;
    ClickableButton *m_toggle;
    WorkbenchAccessibleMarker *m_pathMarker = nullptr;
    WorkbenchAccessibleMarker *m_subtitleMarker = nullptr;
};

/// The explanation of one scope group below the tiles: title and inclusion, the paths it covers, what a scan
/// examines there (after the size filter's sentence in large-file mode) and how its results are handled.
class SpaceCleaningScopeDetail final : public QWidget
{
    Q_OBJECT

public:
    explicit SpaceCleaningScopeDetail(QWidget *parent = nullptr);

    struct State
    {
        CleaningScopeGroup group = CleaningScopeGroup::downloads;
        bool included = true;
        std::optional<QString> sizeDescription;
        bool compact = false;
        /// The folders the detail names; none shows the group's fixed locations.
        std::vector<std::string> locations;
        friend bool operator==(const State &, const State &) = default;
    };
    void setState(const State &state);
    const State &state() const { return m_state; }

    QString title() const;
    QString inclusionText() const;
    /// The value of the row "检查内容".
    QString inspectionText() const;
    /// The inclusion text stands under the title (the header does not fit one row).
    bool stacksHeader(double width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    double layoutHeight(double width, QPainter *painter) const;
    /// Puts the title's and the inclusion text's elements where the header draws them.
    void placeMarkers();

    State m_state;
    WorkbenchAccessibleMarker *m_titleMarker = nullptr;
    WorkbenchAccessibleMarker *m_inclusionMarker = nullptr;
};

} // namespace QuorvelDarireri
