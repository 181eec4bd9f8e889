/*
 * Builds the cleaning module's start page once, then keeps its widgets in step with the model.
 * Clicks and edits call the model's scan operations, and synchronize() reads the model back into
 * the widgets and ends by laying the page out. The effective...() helpers decide whether the saved
 * scope or the draft is read, so one set of widgets serves both the start and the scope screen.
 * Folder tiles are the exception to building once: they are remade when the folder list differs
 * from the one last shown.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHomeView.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningCapacityCard.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFirstFit.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHomeSections.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModeChoice.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningScopeTile.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSurface.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace QuorvelDarireri {

namespace Paint = SpaceCleaningPaint;
using ZazovoruVoda::SpaceCleaningScanMode;

namespace {

// The length is passed explicitly because a string_view need not end in a null character.
QString viewText(std::string_view view)
{
    return QString::fromUtf8(view.data(), qsizetype(view.size()));
}

// The title doubles as the accessible name, and the identifier becomes the object name. The parent
// owns the button.
WBButton *plainButton(const QString &title, const QString &identifier, QWidget *parent)
{
    auto *button = new WBButton(title, WBButtonStyle(), parent);
    button->setObjectName(identifier);
    button->setAccessibleName(title);
    return button;
}

} // namespace

// build() has to come first, since synchronize() uses the widgets without null checks. The model
// is held by reference and must outlive the view.
SpaceCleaningHomeView::SpaceCleaningHomeView(SpaceCleaningModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("space-cleaning-home"));
    build();
    synchronize();
}

// Defined here rather than in the header, where SpaceCleaningSurface is only forward-declared and
// its pointer could not convert to QWidget.
QWidget *SpaceCleaningHomeView::configurationCard() const
{
    return m_configuration;
}

// Makes the widgets and their connections only. Texts that vary, visibility and enabled states
// wait for synchronize(), and geometry for layoutPage(). Creation order matters too, as Qt's
// default Tab order follows it.
void SpaceCleaningHomeView::build()
{
    m_surface = new QWidget;
    m_surface->setObjectName(QStringLiteral("space-cleaning-home-surface"));
    m_scroll = new WorkbenchScrollView(m_surface, Qt::Vertical, true, this);
    // The page's scroller is no Tab stop of its own, which would say nothing: Tab moves over the page's controls,
    // and the scroller brings each focused one into view.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setObjectName(QStringLiteral("space-cleaning-home-scroll"));
    // layoutPage() gives the surface a fixed size of its own, so the scroller must not stretch it
    // to the viewport.
    m_scroll->setWidgetResizable(false);
    m_surface->setAutoFillBackground(false);
    // While the cards reach below the page area their footers follow the page's scrolling.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // In a single column the footer rests at the card's bottom, so scrolling moves nothing
        // inside the card.
        if (!m_footerFollowsView)
            return;
        // Passes the card's present height back in: scrolling shifts only the footer and the end
        // of the band, with no need to measure the sections again.
        placeConfiguration(m_metrics.configurationWidth, m_configuration->height());
        // The sum is the lower edge of the view in surface coordinates: scrolled by 120 in a view
        // 600 high, the card is in view down to 720.
        m_capacity->setPartInView(value + m_viewportHeight);
    });

    m_capacity = new SpaceCleaningCapacityCard(m_surface);
    m_configuration = new SpaceCleaningSurface(false, m_surface);
    m_configuration->setObjectName(QStringLiteral("space-cleaning-configuration-card"));
    // The sections stand in a band that ends above the card's footer of start actions, so that a footer lifted
    // into view covers nothing: what lies below it is cut off until the page scrolls it up.
    m_sections = new QWidget(m_configuration);
    m_sections->setObjectName(QStringLiteral("space-cleaning-configuration-sections"));
    m_sections->setAutoFillBackground(false);
    // From here on `card` means the band of sections, not the whole card, so widgets given this
    // parent are cut off at the band's end.
    QWidget *card = m_sections;

    m_modeTitle = new WBText(QStringLiteral("扫描方式"), 13, WBText::Role::ink, false, card);
    m_modeTitle->setMedium(true);
    // The order here is the order of the cells in the layout's grid, and the count must match the
    // two slots of m_modes.
    const std::array<SpaceCleaningScanMode, 2> modes{SpaceCleaningScanMode::cleanup, SpaceCleaningScanMode::largeFiles};
    for (std::size_t index = 0; index < modes.size(); ++index) {
        m_modes[index] = new SpaceCleaningModeChoice(modes[index], card);
        // The click only tells the model. The selected mark is set in synchronize(), from the mode
        // the model then reports.
        connect(m_modes[index], &QAbstractButton::clicked, this,
                [this, mode = modes[index]] { m_model.scan().setScanMode(mode); });
    }

    m_sizeRow = new QWidget(card);
    m_sizeRow->setObjectName(QStringLiteral("space-cleaning-large-file-options"));
    // Each row holds the title, object name, value and unit. Only the value and unit reach the
    // model, so a changed title needs its value changed with it: "≥ 1 GB" applies "1" with gb, not
    // "1000" with mb.
    const std::array<std::tuple<const char *, const char *, const char *, CleaningFileSizeUnit>, 3> presets{{
        {"≥ 100 MB", "space-cleaning-preset-100", "100", CleaningFileSizeUnit::mb},
        {"≥ 500 MB", "space-cleaning-preset-500", "500", CleaningFileSizeUnit::mb},
        {"≥ 1 GB", "space-cleaning-preset-1gb", "1", CleaningFileSizeUnit::gb},
    }};
    for (std::size_t index = 0; index < presets.size(); ++index) {
        const auto &[title, identifier, value, unit] = presets[index];
        m_presets[index] = plainButton(QString::fromUtf8(title), QString::fromUtf8(identifier), m_sizeRow);
        // The value is copied into a std::string and the unit into its own capture, so the handler
        // does not depend on the local table, which is gone once build() returns.
        connect(m_presets[index], &QAbstractButton::clicked, this,
                [this, value = std::string(value), unit = unit] { m_model.scan().applySizePreset(value, unit); });
    }
    m_rangeLabel = new WBText(QStringLiteral("范围"), 11, WBText::Role::text, false, m_sizeRow);
    m_minimum = new WBTextField(m_sizeRow);
    m_minimum->setObjectName(QStringLiteral("space-cleaning-minimum-size"));
    m_minimum->setPlaceholderText(QStringLiteral("最小大小"));
    m_minimum->setAccessibleName(QStringLiteral("最小大小"));
    m_rangeDash = new WBText(QStringLiteral("—"), 11, WBText::Role::secondary, false, m_sizeRow);
    m_maximum = new WBTextField(m_sizeRow);
    m_maximum->setObjectName(QStringLiteral("space-cleaning-maximum-size"));
    m_maximum->setPlaceholderText(QStringLiteral("不限"));
    m_maximum->setAccessibleName(QStringLiteral("最大文件大小，留空表示不限"));
    // The unit travels as an int inside a QVariant, and the selection handler casts it back to the
    // enum. The initial value, the options and synchronize() must all use this same form.
    m_unit = new WBSelect(QStringLiteral("文件大小单位"), QVariant(int(CleaningFileSizeUnit::mb)),
                          {{QVariant(int(CleaningFileSizeUnit::mb)), QStringLiteral("MB")},
                           {QVariant(int(CleaningFileSizeUnit::gb)), QStringLiteral("GB")}},
                          WBSelectTrigger::standard(), m_sizeRow);
    m_unit->setObjectName(QStringLiteral("space-cleaning-size-unit"));
    m_sizeError = new WBText(QString(), 11, WBText::Role::warning, true, m_sizeRow);
    m_sizeError->setObjectName(QStringLiteral("space-cleaning-size-error"));
    // textEdited fires for typing but not for setText(), so the text synchronize() writes into the
    // field is not sent back to the model as an edit.
    connect(m_minimum, &QLineEdit::textEdited, this, [this](const QString &value) {
        // The typed text is stored as it stands, before sizeFieldEdited() commits the options. The
        // other order would commit the previous value.
        m_model.scan().setMinimumFileSize(value.toStdString());
        sizeFieldEdited();
    });
    connect(m_maximum, &QLineEdit::textEdited, this, [this](const QString &value) {
        m_model.scan().setMaximumFileSize(value.toStdString());
        sizeFieldEdited();
    });
    connect(m_unit, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        // Keeps a selection made by synchronize() from being written to the model as if the person
        // had chosen it.
        if (m_synchronizing)
            return;
        m_model.scan().setFileSizeUnit(CleaningFileSizeUnit(value.toInt()));
        sizeFieldEdited();
    });

    m_scopeSection = new QWidget(card);
    m_scopeTitle = new WBText(QStringLiteral("扫描范围"), 12, WBText::Role::ink, false, m_scopeSection);
    m_scopeTitle->setMedium(true);
    m_scopeCount = new WBText(QString(), 11, WBText::Role::secondary, false, m_scopeSection);
    m_global = new SpaceCleaningScopeChoiceButton(QStringLiteral("全部范围"),
                                                  QStringLiteral("space-cleaning-scope-global"), m_scopeSection);
    m_custom = new SpaceCleaningScopeChoiceButton(QStringLiteral("自选目录"),
                                                  QStringLiteral("space-cleaning-scope-custom"), m_scopeSection);
    connect(m_global, &QAbstractButton::clicked, this, [this] {
        // While the editor is open the choice changes only the draft, which 取消 can still drop. On
        // the start screen it is applied directly.
        if (onScopeScreen())
            m_model.scan().setDraftScope(CleaningScopeChoice::global);
        else
            m_model.scan().selectScopeChoice(CleaningScopeChoice::global);
    });
    connect(m_custom, &QAbstractButton::clicked, this, [this] {
        // Unlike 全部范围, this choice opens the editor from the start screen, since a custom scope
        // still needs its groups or folders picked.
        if (onScopeScreen())
            m_model.scan().setDraftScope(CleaningScopeChoice::custom);
        else
            m_model.scan().openScopeEditor(true);
    });
    m_tileGrid = new QWidget(m_scopeSection);
    m_tileGrid->setObjectName(QStringLiteral("space-cleaning-global-locations"));
    // m_tiles has six slots and the layout places six cells, so a change in the number of groups
    // must be carried through to both.
    for (std::size_t index = 0; index < kCleaningScopeGroups.size(); ++index) {
        const CleaningScopeGroup group = kCleaningScopeGroups[index];
        m_tiles[index] = new SpaceCleaningScopeTile(group, m_tileGrid);
        connect(m_tiles[index], &SpaceCleaningScopeTile::openRequested, this, [this, group] {
            // Which group is explained is the page's own state. No model call is involved, so the
            // handler has to refresh the page itself.
            m_activeRange = group;
            synchronize();
        });
        connect(m_tiles[index], &SpaceCleaningScopeTile::toggleRequested, this, [this, group] {
            // Toggling works on the draft, so the editor must be open before the group is toggled.
            // From the start screen one click does both.
            if (!onScopeScreen())
                m_model.scan().openScopeEditor(true);
            m_model.scan().toggleDraftScopeGroup(group);
        });
    }

    m_detail = new SpaceCleaningScopeDetail(card);

    m_locations = new QWidget(card);
    m_locations->setObjectName(QStringLiteral("space-cleaning-home-locations"));
    m_locationsHeader = new WBText(QString(), 11, WBText::Role::secondary, false, m_locations);
    m_addLocation = new WBButton(QStringLiteral("添加位置"), WBQuietButtonStyle(), m_locations);
    m_addLocation->setLabel({QStringLiteral("添加位置"), QStringLiteral("plus"), {}, {}});
    m_addLocation->setObjectName(QStringLiteral("space-cleaning-manage-locations"));
    m_addLocation->setAccessibleName(QStringLiteral("添加位置"));
    connect(m_addLocation, &QAbstractButton::clicked, this, [this] {
        // The editor is opened before the folder chooser, the same order the tiles follow.
        if (!onScopeScreen())
            m_model.scan().openScopeEditor(true);
        m_model.scan().chooseScanDirectories();
    });

    // A child of the card, not of the band, so that the cut that hides sections does not hide the
    // start actions.
    m_actions = new QWidget(m_configuration);
    m_actions->setObjectName(QStringLiteral("space-cleaning-home-actions"));
    m_summary = new SpaceCleaningActionSummary(m_actions);
    m_cancelScope = plainButton(QStringLiteral("取消"), QStringLiteral("space-cleaning-cancel-scope"), m_actions);
    m_applyScope = plainButton(QStringLiteral("保存范围"), QStringLiteral("space-cleaning-apply-scope"), m_actions);
    m_start = new WBButton(QStringLiteral("开始扫描"), WBButtonStyle(true, false, false), m_actions);
    m_start->setLabel({QStringLiteral("开始扫描"), QStringLiteral("viewfinder"), {}, {}});
    m_start->setObjectName(QStringLiteral("space-cleaning-start"));
    m_start->setAccessibleName(QStringLiteral("开始扫描"));
    // Both go with the editor they close: the keyboard stays beside them, on 开始扫描 (else on the scope choice that
    // stays), rather than falling through to the page's foot; decided once the page shows the saved scope again.
    const auto leaveEditor = [this](QAbstractButton *pressed) { m_keyboardBesideActions = pressed->hasFocus(); };
    connect(m_cancelScope, &QAbstractButton::clicked, this, [this, leaveEditor] {
        // The focus is read before the model call, because an update that closes the editor hides
        // this button, and a hidden widget loses the focus.
        leaveEditor(m_cancelScope);
        m_model.scan().cancelScopeEditor();
    });
    connect(m_applyScope, &QAbstractButton::clicked, this, [this, leaveEditor] {
        leaveEditor(m_applyScope);
        m_model.scan().applyScopeDraft();
    });
    connect(m_start, &QAbstractButton::clicked, this, [this] {
        // Starting from the editor saves the draft first, so that the scan does not begin with the
        // scope held before the edit.
        if (onScopeScreen())
            m_model.scan().applyScopeDraft();
        m_model.scan().startScan();
    });

    m_previous = new SpaceCleaningPreviousResultsCard(m_surface);
    connect(m_previous->openButton(), &QAbstractButton::clicked, this,
            [this] { m_model.setScreen(CleaningScreen::results); });
}

// Shared by both size fields and the unit select, each of which has already stored its own value
// in the model.
void SpaceCleaningHomeView::sizeFieldEdited()
{
    if (m_synchronizing)
        return;
    m_model.scan().commitScanOptions();
}

bool SpaceCleaningHomeView::onScopeScreen() const
{
    return m_model.screen() == CleaningScreen::scope;
}

// The one place that picks between draft and saved choice. effectiveGroups() and
// effectiveFolders() switch on the same test, so the three agree with each other.
CleaningScopeChoice SpaceCleaningHomeView::effectiveChoice() const
{
    return onScopeScreen() ? m_model.scan().draftScope() : m_model.scan().scopeChoice();
}

const std::set<CleaningScopeGroup> &SpaceCleaningHomeView::effectiveGroups() const
{
    return onScopeScreen() ? m_model.scan().draftScopeGroups() : m_model.scan().selectedScopeGroups();
}

const std::vector<ZazovoruVoda::SpaceCleaningURL> &SpaceCleaningHomeView::effectiveFolders() const
{
    return onScopeScreen() ? m_model.scan().draftDirectories() : m_model.scan().customDirectories();
}

// A global scope counts the groups alone, whatever folders are held. A custom one with two groups
// and three folders gives 5.
int SpaceCleaningHomeView::locationCount() const
{
    if (effectiveChoice() == CleaningScopeChoice::global)
        return int(kCleaningScopeGroups.size());
    return int(effectiveGroups().size() + effectiveFolders().size());
}

// An empty minimum is described as 100. A maximum that is empty or only spaces counts as no limit:
// 100 and 500 in MB read "按 100–500 MB 筛选。", and without the maximum "按不小于 100 MB 筛选。".
QString SpaceCleaningHomeView::sizeFilterDescription() const
{
    const QString minimum = m_model.scan().minimumFileSize().empty()
                                ? QStringLiteral("100")
                                : QString::fromStdString(m_model.scan().minimumFileSize());
    const QString maximum = QString::fromStdString(m_model.scan().maximumFileSize()).trimmed();
    const QString unit = viewText(rawValue(m_model.scan().fileSizeUnit()));
    if (!maximum.isEmpty())
        return QStringLiteral("按 ") + minimum + QChar(0x2013) + maximum + QLatin1Char(' ') + unit +
               QStringLiteral(" 筛选。");
    return QStringLiteral("按不小于 ") + minimum + QLatin1Char(' ') + unit + QStringLiteral(" 筛选。");
}

// Negative sizes become 0, and the room laid out for is never less than the height. With a height
// of 560 and 600 without the notice, the metrics are chosen for 600 while the view scrolls within
// 560. Left at its default of 0, the last argument has no effect.
void SpaceCleaningHomeView::setPageSize(double width, double height, double roomWithoutNotice)
{
    m_width = std::max(0.0, width);
    m_height = std::max(0.0, height);
    m_layoutHeight = std::max(m_height, roomWithoutNotice);
    layoutPage();
}

// The zone goes into the disk reading and the last scan's date line, so both are rebuilt at once.
void SpaceCleaningHomeView::setTimeZone(const QTimeZone &zone)
{
    m_zone = zone;
    synchronize();
}

void SpaceCleaningHomeView::resetActiveRange()
{
    m_activeRange = CleaningScopeGroup::downloads;
    synchronize();
}

// Safe to repeat: widgets are set from the model's present state. No path may return between
// setting m_synchronizing and clearing it, or later unit choices and size edits would be ignored.
void SpaceCleaningHomeView::synchronize()
{
    m_synchronizing = true;
    const bool busy = m_model.isBusy();
    const bool scope = onScopeScreen();
    const bool custom = effectiveChoice() == CleaningScopeChoice::custom;
    const bool largeFiles = m_model.scan().scanMode() == SpaceCleaningScanMode::largeFiles;

    m_capacity->setReading({m_model.diskTotal(), m_model.diskAvailable(), m_model.diskImmediatelyFree(),
                            m_model.diskReclaimableEstimate(), m_model.diskVolumeName(), m_model.diskUpdatedAt(),
                            m_model.diskUsed()},
                           m_zone);
    for (SpaceCleaningModeChoice *mode : m_modes) {
        mode->setSelected(mode->mode() == m_model.scan().scanMode());
        // Mode and size range are locked while the scope is edited. The scope choices and tiles
        // below are locked only while the model is busy.
        mode->setEnabled(!busy && !scope);
    }

    m_sizeRow->setVisible(largeFiles);
    m_sizeRow->setEnabled(!busy && !scope);
    const QString minimum = QString::fromStdString(m_model.scan().minimumFileSize());
    // Writing the text only when it differs matters while someone types: QLineEdit's setText()
    // moves the cursor to the end and clears the undo history.
    if (m_minimum->text() != minimum)
        m_minimum->setText(minimum);
    const QString maximum = QString::fromStdString(m_model.scan().maximumFileSize());
    if (m_maximum->text() != maximum)
        m_maximum->setText(maximum);
    m_unit->setSelection(QVariant(int(m_model.scan().fileSizeUnit())));
    // One reading serves the spoken alert, the visible sentence and the start button, so the three
    // cannot disagree within an update.
    const std::optional<std::string> error = m_model.scan().sizeRangeError();
    // The sentence appears while the focus stays in the size field just typed in: a screen reader says it at once.
    DarireriAccessibility::setAlertText(m_sizeError, error ? QString::fromStdString(*error) : QString());
    m_sizeError->setContent(error ? QString::fromStdString(*error) : QString());
    // Visibility must be settled before layoutPage(), which makes room for the sentence only when
    // it is shown.
    m_sizeError->setVisible(error.has_value());

    // The object name changes with the screen, so a lookup by name has to use the one that fits
    // the current screen.
    m_scopeSection->setObjectName(scope ? QStringLiteral("space-cleaning-scope-editor")
                                        : QStringLiteral("space-cleaning-scope-options"));
    m_scopeCount->setContent(QStringLiteral("· ") + QString::number(locationCount()) + QStringLiteral(" 项"));
    m_global->setSelected(!custom);
    m_custom->setSelected(custom);
    m_global->setEnabled(!busy);
    m_custom->setEnabled(!busy);
    // Read once per update: the folders of every group, which the cards and the detail name.
    std::array<std::vector<std::string>, kCleaningScopeGroups.size()> locations;
    // A group's enum value serves as its index, so the values must run from 0 without gaps up to
    // the number of groups.
    for (CleaningScopeGroup group : kCleaningScopeGroups)
        locations[static_cast<std::size_t>(group)] = m_model.scan().scopeGroupLocations(group);
    for (SpaceCleaningScopeTile *tile : m_tiles) {
        SpaceCleaningScopeTile::State state;
        state.active = tile->group() == m_activeRange;
        state.custom = custom;
        state.included = m_model.scan().includesScopeGroup(tile->group(), scope);
        // These metrics come from the previous layout. layoutPage() sets the flag again once it
        // has worked out the new ones.
        state.stacked = m_metrics.scopeColumns == 3;
        state.locations = locations[static_cast<std::size_t>(tile->group())];
        tile->setState(state);
        tile->setEnabled(!busy);
    }
    // A fresh state each time, so the size sentence does not linger after large-file mode is left.
    SpaceCleaningScopeDetail::State detail;
    detail.group = m_activeRange;
    detail.included = m_model.scan().includesScopeGroup(m_activeRange, scope);
    // The sentence follows the range as typed, a refused one too: the size row right above says why it is refused
    // and 开始扫描 stays off meanwhile, so the typed text never reads as a filter in force.
    if (largeFiles)
        detail.sizeDescription = sizeFilterDescription();
    detail.compact = m_metrics.isTight;
    detail.locations = locations[static_cast<std::size_t>(m_activeRange)];
    m_detail->setState(detail);

    m_locations->setVisible(custom);
    // Counts the extra folders only, whereas locationCount() includes the chosen groups as well.
    const std::size_t folders = effectiveFolders().size();
    m_locationsHeader->setContent(folders > 0
                                      ? QStringLiteral("另选 ") + QString::number(folders) + QStringLiteral(" 个文件夹")
                                      : QStringLiteral("也可添加其他文件夹"));
    // Comparing first spares the tiles, and any keyboard focus on them, during updates that leave
    // the folders alone. The order of the folders counts as a difference too.
    if (effectiveFolders() != m_shownFolders)
        rebuildLocations();
    // Set even if there was no folder to show, so the first one added to an empty list is still
    // recognised as new and brought into view.
    m_locationsShown = true;

    m_summary->setTitle(custom
                            ? QStringLiteral("扫描 ") + QString::number(locationCount()) + QStringLiteral(" 个已选范围")
                            : QStringLiteral("扫描全部可访问范围"));
    m_cancelScope->setVisible(scope);
    m_applyScope->setVisible(scope);
    m_applyScope->setEnabled(m_model.scan().isScopeDraftValid());
    // A custom scope with neither a group nor a folder has nothing to scan, so the start button is
    // turned off.
    const bool emptyCustom = custom && effectiveGroups().empty() && effectiveFolders().empty();
    m_start->setEnabled(!busy && !error && !emptyCustom);
    // Taken and cleared in one step, so only one update moves the focus. It must follow the line
    // that enables m_start, because a disabled button cannot take the keyboard.
    if (std::exchange(m_keyboardBesideActions, false))
        (m_start->isEnabled() ? static_cast<QWidget *>(m_start) : m_custom)->setFocus(Qt::OtherFocusReason);

    const bool showsPrevious = !m_model.results().items().empty() && !scope;
    m_previous->setVisible(showsPrevious);
    if (showsPrevious) {
        SpaceCleaningPreviousResultsCard::Figures figures;
        if (m_model.scan().lastScanDate())
            figures.dateLine = SpaceCleaningFormat::dateTime(*m_model.scan().lastScanDate(), m_zone) +
                               QStringLiteral(" · ") + QString::fromStdString(m_model.scan().scopeSummary());
        figures.requiresRescan = m_model.results().requiresRescan();
        const std::uint64_t recommended = m_model.results().recommendedAllocatedBytes();
        const std::uint64_t reviewable = m_model.results().reviewableAllocatedBytes();
        figures.recommendedBytes = recommended;
        figures.recommendedCount = int(m_model.results().recommendedItems().size());
        // The figures are unsigned, so the subtraction is capped: 8 reviewable and 3 recommended
        // leave 5, while 3 and 5 leave 0 instead of wrapping to a huge number.
        figures.otherBytes = reviewable - std::min(recommended, reviewable);
        figures.otherCount = int(m_model.results().otherItems().size());
        m_previous->setFigures(figures);
    }
    // Cleared only after the last widget is written, and before the layout, which changes geometry
    // and not values.
    m_synchronizing = false;
    layoutPage();
}

// Replaces the tiles as a whole instead of patching them: it notes the focus, deletes the old
// tiles, makes new ones, chains the Tab order and then puts the focus back.
void SpaceCleaningHomeView::rebuildLocations()
{
    // A remove button that had the keyboard goes with its tile: the keyboard goes on to the tile that takes its
    // place (the next one, else the one before), else back to 添加位置, never to nothing.
    std::optional<std::size_t> focusedTile;
    QWidget *focused = QApplication::focusWidget();
    // The focus sits on a button inside the tile, hence the ancestor test rather than a comparison
    // with the tile itself.
    for (std::size_t at = 0; at < m_locationTiles.size(); ++at)
        if (focused && m_locationTiles[at]->isAncestorOf(focused))
            focusedTile = at;
    for (SpaceCleaningLocationTile *tile : m_locationTiles)
        delete tile;
    m_locationTiles.clear();
    // The old list is copied before it is overwritten, as it is needed below to tell added folders
    // from those already shown.
    const std::vector<ZazovoruVoda::SpaceCleaningURL> before = m_shownFolders;
    const bool firstShowing = !m_locationsShown;
    m_shownFolders = effectiveFolders();
    for (const ZazovoruVoda::SpaceCleaningURL &folder : m_shownFolders) {
        auto *tile = new SpaceCleaningLocationTile(
            QString::fromStdString(folder.lastPathComponent()),
            QString::fromStdString(m_model.results().displayPath(folder.deletingLastPathComponent())),
            QString::fromStdString(m_model.results().displayPath(folder)), m_locations);
        // The folder is captured by value, because m_shownFolders is overwritten at the next
        // rebuild while a reference into it would not follow.
        connect(tile, &SpaceCleaningLocationTile::removeRequested, this, [this, folder] {
            if (!onScopeScreen())
                m_model.scan().openScopeEditor(true);
            m_model.scan().removeDraftDirectory(folder);
        });
        // A child made after its parent is on screen stays hidden until it is shown explicitly.
        tile->show();
        m_locationTiles.push_back(tile);
        // A folder the person has just added comes into view with its remove button, above the start actions that
        // stand over the card's foot; the folders the page opens with stay where they are.
        if (!firstShowing && std::find(before.begin(), before.end(), folder) == before.end())
            revealAdded(tile);
    }
    // The tiles stand between 添加位置 and the start actions, and Tab takes them in that order: made after the start
    // actions, they would otherwise come after 取消 and 开始扫描.
    QWidget *previous = m_addLocation;
    // Each button is chained after the one before it: with two tiles the order is 添加位置, first
    // remove button, second remove button.
    for (SpaceCleaningLocationTile *tile : m_locationTiles) {
        QWidget::setTabOrder(previous, tile->removeButton());
        previous = tile->removeButton();
    }
    if (focusedTile) {
        // With three tiles and the last one (index 2) removed, min(2, 1) picks the new last tile.
        // With index 0 removed, index 0 now holds the tile that followed it.
        QWidget *next = m_locationTiles.empty()
                            ? static_cast<QWidget *>(m_addLocation)
                            : m_locationTiles[std::min(*focusedTile, m_locationTiles.size() - 1)]->removeButton();
        next->setFocus(Qt::OtherFocusReason);
        revealAdded(next);
    }
}

// The tile is the timer's context object, so the call is dropped if a rebuild deletes the tile
// first. Despite the parameter's name it also serves remove buttons and 添加位置.
void SpaceCleaningHomeView::revealAdded(QWidget *tile)
{
    // Once the page has laid the new tile out: it is made before the layout that places it.
    QTimer::singleShot(0, tile, [this, tile] {
        if (!tile->isVisible())
            return;
        // The scroller would count a control hidden behind the lifted footer as visible, so that
        // case has its own way of scrolling.
        if (m_footerFollowsView)
            revealAboveFooter(tile);
        else
            m_scroll->ensureWidgetVisible(tile, 0, 12);
    });
}

void SpaceCleaningHomeView::resizeEvent(QResizeEvent *)
{
    m_scroll->setGeometry(rect());
    // Applies only until setPageSize() has given a size. Until then layoutPage() works from the
    // widget's own width and height; afterwards the given size rules.
    if (m_width <= 0 && m_height <= 0)
        layoutPage();
}

bool SpaceCleaningHomeView::focusNextPrevChild(bool next)
{
    // The scroll view asks its parent to move the focus, then brings the new control into its view; that view knows
    // nothing of the start actions over its foot, so the page first lifts the control above them.
    const bool moved = QWidget::focusNextPrevChild(next);
    // The focus widget may be null or lie outside the sections. revealAboveFooter() returns early
    // for both, and also when the footer does not follow the view.
    if (moved)
        revealAboveFooter(QApplication::focusWidget());
    return moved;
}

} // namespace QuorvelDarireri
