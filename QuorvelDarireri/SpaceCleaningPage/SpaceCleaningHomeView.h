#pragma once

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPageLayout.h"

#include <QTimeZone>
#include <QWidget>
#include <array>
#include <vector>

namespace QuorvelDarireri {

class SpaceCleaningActionSummary;
class SpaceCleaningCapacityCard;
class SpaceCleaningLocationTile;
class SpaceCleaningModeChoice;
class SpaceCleaningModel;
class SpaceCleaningPreviousResultsCard;
class SpaceCleaningScopeChoiceButton;
class SpaceCleaningScopeDetail;
class SpaceCleaningScopeTile;
class SpaceCleaningSurface;
class WBButton;
class WBSelect;
class WBText;
class WBTextField;
class WorkbenchScrollView;

/// The first page of the cleaning module, on the start and scope screens: the capacity card, the configuration
/// card (scan mode, the size range in large-file mode, the scope with its tiles and the detail of one group, the
/// extra folders of a custom scope, the start actions) and, while earlier results are held, the way back to them.
/// On the scope screen the same page edits the model's draft scope. Every value comes from the model and every
/// change goes through its operations; the page keeps only which group it explains.
class SpaceCleaningHomeView final : public QWidget
{
    Q_OBJECT

public:
    SpaceCleaningHomeView(SpaceCleaningModel &model, QWidget *parent = nullptr);

    /// The page area the shell gives the page. `roomWithoutNotice` is the height it would have without the message
    /// strip: the page is laid out for that room (a notice never trades a line of the cards for its own) and
    /// scrolls within `height`.
    void setPageSize(double width, double height, double roomWithoutNotice = 0);
    void setTimeZone(const QTimeZone &zone);
    /// Reads the model again and lays the page out.
    void synchronize();

    CleaningScopeGroup activeRange() const { return m_activeRange; }
    /// Shown again after another screen of the module: the explained group starts at the downloads again.
    void resetActiveRange();
    const SpaceCleaningHomeLayout &layoutMetrics() const { return m_metrics; }
    /// The configuration card's content width at the current size.
    double contentWidth() const { return m_metrics.contentWidth; }
    int locationCount() const;
    /// "按 ", min, "–", max, " ", unit, " 筛选。" or "按不小于 ", min, " ", unit, " 筛选。".
    QString sizeFilterDescription() const;

    SpaceCleaningCapacityCard *capacityCard() const { return m_capacity; }
    QWidget *configurationCard() const;
    WorkbenchScrollView *scrollView() const { return m_scroll; }
    /// The band of the configuration card's sections, above its footer of start actions.
    QWidget *configurationSections() const { return m_sections; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    /// Tab and Shift+Tab: a control of the sections that the keyboard reaches shows whole above the start actions.
    bool focusNextPrevChild(bool next) override;

private:
    bool onScopeScreen() const;
    CleaningScopeChoice effectiveChoice() const;
    const std::set<CleaningScopeGroup> &effectiveGroups() const;
    const std::vector<ZazovoruVoda::SpaceCleaningURL> &effectiveFolders() const;
    void build();
    void rebuildLocations();
    void layoutPage();
    /// Lays the configuration card's sections out from the top at `width`; answers the content's height.
    /// Lays the sections and the start actions out for a card of `width`; answers the card's natural height.
    double layoutConfiguration(double width);
    /// Gives the card `cardHeight`: the start actions at its bottom, or at the bottom of the part of it in view,
    /// and the sections in the band above them.
    void placeConfiguration(double width, double cardHeight);
    /// Scrolls the page just enough that `control`, in the configuration sections, stands whole in the part of the
    /// band in view: under the top of the view and above the start actions that follow the view.
    void revealAboveFooter(QWidget *control);
    /// Brings a location tile just added into view, above the start actions.
    void revealAdded(QWidget *tile);
    void sizeFieldEdited();

    SpaceCleaningModel &m_model;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    double m_width = 0;
    double m_height = 0;
    double m_layoutHeight = 0;
    CleaningScopeGroup m_activeRange = CleaningScopeGroup::downloads;
    SpaceCleaningHomeLayout m_metrics;
    bool m_synchronizing = false;
    std::vector<ZazovoruVoda::SpaceCleaningURL> m_shownFolders;
    /// The page has shown its folders once: a folder new after that is one the person added.
    bool m_locationsShown = false;

    WorkbenchScrollView *m_scroll = nullptr;
    QWidget *m_surface = nullptr;
    SpaceCleaningCapacityCard *m_capacity = nullptr;
    SpaceCleaningSurface *m_configuration = nullptr;
    QWidget *m_sections = nullptr;
    double m_sectionsHeight = 0;
    double m_actionsHeight = 0;
    /// In two columns the footer of start actions follows the page's scrolling while the card reaches below it.
    bool m_footerFollowsView = false;
    double m_viewportHeight = 0;
    WBText *m_modeTitle = nullptr;
    std::array<SpaceCleaningModeChoice *, 2> m_modes{};
    QWidget *m_sizeRow = nullptr;
    std::array<WBButton *, 3> m_presets{};
    WBText *m_rangeLabel = nullptr;
    WBTextField *m_minimum = nullptr;
    WBText *m_rangeDash = nullptr;
    WBTextField *m_maximum = nullptr;
    WBSelect *m_unit = nullptr;
    WBText *m_sizeError = nullptr;
    QWidget *m_scopeSection = nullptr;
    WBText *m_scopeTitle = nullptr;
    WBText *m_scopeCount = nullptr;
    SpaceCleaningScopeChoiceButton *m_global = nullptr;
    SpaceCleaningScopeChoiceButton *m_custom = nullptr;
    QWidget *m_tileGrid = nullptr;
    std::array<SpaceCleaningScopeTile *, 6> m_tiles{};
    SpaceCleaningScopeDetail *m_detail = nullptr;
    QWidget *m_locations = nullptr;
    WBText *m_locationsHeader = nullptr;
    WBButton *m_addLocation = nullptr;
    /// 取消 or 保存范围 had the keyboard when pressed: the next update puts it beside them.
    bool m_keyboardBesideActions = false;
    std::vector<SpaceCleaningLocationTile *> m_locationTiles;
    QWidget *m_actions = nullptr;
    SpaceCleaningActionSummary *m_summary = nullptr;
    WBButton *m_cancelScope = nullptr;
    WBButton *m_applyScope = nullptr;
    WBButton *m_start = nullptr;
    SpaceCleaningPreviousResultsCard *m_previous = nullptr;
};

} // namespace QuorvelDarireri
