// The weather dialog's views: how it is laid out and how its views follow its state.
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleLabel.h"
#include "QuorvelDarireri/DesignKit/WBSearchField.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchContextClock.h"
#include "QuorvelDarireri/DesignKit/WorkbenchControlEdge.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchCityCatalog.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchCityRow.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherDialog.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherPreviewRow.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherSymbol.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDiscardConfirmation.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDraftCloseCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Context/OpenMeteoWeatherProvider.h"
#include "ZazovoruVoda/Context/WeatherServiceError.h"
#include "ZazovoruVoda/Context/WeatherTemperatureUnit.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>
#include <set>

namespace QuorvelDarireri {

using ZazovoruVoda::WeatherCity;

namespace {

// Both the dialog's outer stack and the nested preferences column use this spacing, so the
// preference rows sit as far apart as the blocks around them. Changing it moves both.
constexpr int kWeatherDialogSpacing = 14;
// The list is held at this height whatever the number of rows: a longer result scrolls inside it,
// and the controls below do not jump while the user types.
constexpr int kWeatherDialogListHeight = 156;
constexpr int kWeatherDialogSearchHeight = 32;

QString weatherDialogViewText(std::string_view text)
{
    // The length comes from the view itself, because a string_view need not end in a null
    // character.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

/// The search field's ground: a rounded wash with a one-point rim in the control edge colour drawn inside it.
class WeatherDialogSearchBox final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        const double s = WorkbenchEnvironment::of(this).scale;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath shape;
        // The half-point inset keeps the one-point rim inside the widget. In a box 32 high the
        // path runs from 0.5 to 31.5, so the stroke covers 0 to 1 and 31 to 32; without the inset
        // its outer half would be clipped. The radius grows with the environment's scale, the rim
        // does not.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8 * s, 8 * s);
        painter.fillPath(shape, palette.accentWash());
        // The field's rim, 3:1 from the dialog: a separator's hairline left the field to be guessed.
        painter.setPen(QPen(WorkbenchControlEdge::colour(palette), 1));
        // No brush is set on the painter, so this strokes the rim and leaves the wash filled
        // before it untouched.
        painter.drawPath(shape);
    }
};

/// A symbol drawn at a fixed size in one palette role.
class WeatherDialogGlyph final : public QWidget
{
public:
    WeatherDialogGlyph(QString symbol, int size, QWidget *parent = nullptr)
        : QWidget(parent), m_symbol(std::move(symbol))
    {
        setFixedSize(size, size);
        // A press on the symbol falls through to the widget behind it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The symbol gets one point of air on each side: a glyph made 14 wide is drawn into a 12
        // by 12 square. The colour is looked up at each paint, so a repaint is enough to follow a
        // changed palette.
        WorkbenchSymbol::paint(painter, QRectF(rect()).adjusted(1, 1, -1, -1), m_symbol,
                               WorkbenchEnvironment::paletteOf(this).secondaryText());
    }

private:
    QString m_symbol;
};

/// The small activity indicator shown while an online search runs: a turning arc.
class WeatherDialogActivity final : public QWidget
{
public:
    explicit WeatherDialogActivity(QWidget *parent = nullptr) : QWidget(parent)
    {
        setFixedSize(16, 16);
        setAccessibleName(QStringLiteral("正在搜索城市"));
        setObjectName(QStringLiteral("context-city-search-activity"));
        // A step of 30 degrees every 80 ms gives twelve steps to a turn, about 0.96 s. The modulo
        // keeps the angle in 0 to 330.
        m_timer.setInterval(80);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
    }

protected:
    // The timer is tied to visibility: it starts here and stops in hideEvent, so refresh() only
    // has to show or hide the indicator and a hidden one causes no wake-ups or repaints.
    void showEvent(QShowEvent *event) override
    {
        m_timer.start();
        QWidget::showEvent(event);
    }
    void hideEvent(QHideEvent *event) override
    {
        m_timer.stop();
        QWidget::hideEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(WorkbenchEnvironment::paletteOf(this).secondaryText(), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // negative start therefore turns the arc clockwise, and the span of 270 * 16 leaves a
        // quarter of the circle open, which is what makes the turning visible. The inset of 2
        // leaves room for the two-point pen.
        painter.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), -m_angle * 16, 270 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};

/// A one-point line in the separator colour, as wide as the dialog.
class WeatherDialogSeparator final : public QWidget
{
public:
    explicit WeatherDialogSeparator(QWidget *parent = nullptr) : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), WorkbenchEnvironment::paletteOf(this).separator());
    }
};

/// A text on one line that gives way to its neighbours: it asks for no width of its own and draws its text cut at
/// the tail when it does not fit. Its text, and what a screen reader hears, stays whole.
class WeatherDialogOneLine final : public QLabel
{
public:
    using QLabel::QLabel;

    // A width of 0 lets the layout shrink the label below its text, while the inherited size hint
    // still asks for the full text when there is room. The height stays QLabel's, so the line is
    // not squeezed vertically.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // Replaces QLabel's own painting altogether, so the label's alignment, word wrap and rich text
    // have no effect here; the users of this class set plain text to match. The text is cut only
    // in what is drawn, and text() still returns all of it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        // This is the WindowText role unless the label is given another one, which is the role
        // weatherDialogStyle() sets; the label thus takes its colour the same way as the plain
        // ones.
        painter.setPen(palette().color(foregroundRole()));
        const QRect area = contentsRect();
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

// Gives a label its font and text colour. The size is passed unscaled and multiplied here, so
// calling it again after a scale change starts from the base size and does not compound: 12 at a
// scale of 1.25 asks for 15 each time. The palette is copied and changed in one role, which keeps
// the label's other colours.
void weatherDialogStyle(QLabel *label, double pixelSize, QFont::Weight weight, const QColor &colour, double scale)
{
    label->setFont(WBButtonStyleLabel::font(label->font(), pixelSize * scale, weight));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
}

QLabel *weatherDialogLabel(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    // City names, error texts and the like are shown literally; with Qt's automatic detection,
    // text that looks like markup would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Makes the views once and wires them to the actions. Widgets are created without a parent and
// adopted when their layout or the frame takes them. Texts that depend on the state start empty,
// because refresh() fills them; applyLook() comes last, since it touches the labels and the field
// through their member pointers and would meet null ones earlier.
void WorkbenchWeatherDialog::build()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("context-weather-dialog-content"));
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kWeatherDialogSpacing);

    m_hint = weatherDialogLabel(QStringLiteral("选择一个城市，天气、日期与时间一起更新。"));
    m_hint->setWordWrap(true);
    stack->addWidget(m_hint);

    // The fixed part of the system row is set only here. refreshRows() later reads this content
    // back from the row and replaces just the trailing offset and the selection, so the title,
    // symbol and paddings must be complete at this point.
    WorkbenchCityRow::Content systemRow;
    systemRow.symbol = QStringLiteral("desktopcomputer");
    systemRow.symbolPointSize = 19;
    systemRow.title = QStringLiteral("跟随系统");
    systemRow.titleMedium = true;
    systemRow.subtitle = QStringLiteral("日期与时间使用系统设置；添加城市后显示当地天气。");
    systemRow.subtitleWraps = true;
    systemRow.cornerRadius = 8;
    systemRow.padding = 10;
    systemRow.verticalPadding = 10;
    systemRow.washWhenUnselected = true;
    m_followSystem = new WorkbenchCityRow(systemRow);
    m_followSystem->setObjectName(QStringLiteral("context-follow-system"));
    m_followSystem->setAccessibleName(QStringLiteral("跟随系统"));
    connect(m_followSystem, &QAbstractButton::clicked, this, &WorkbenchWeatherDialog::followSystem);
    stack->addWidget(m_followSystem);

    m_searchBox = new WeatherDialogSearchBox;
    m_searchBox->setFixedHeight(kWeatherDialogSearchHeight);
    auto *search = new QHBoxLayout(m_searchBox);
    search->setContentsMargins(10, 0, 4, 0);
    search->setSpacing(8);
    m_searchGlyph = new WeatherDialogGlyph(QStringLiteral("magnifyingglass"), 14);
    m_searchGlyph->setObjectName(QStringLiteral("context-city-search-glyph"));
    WorkbenchDecoration::hideFromAccessibility(m_searchGlyph);
    search->addWidget(m_searchGlyph);
    m_searchField = new WBSearchField(WBSearchField::Look::bare);
    m_searchField->setObjectName(QStringLiteral("context-city-search"));
    m_searchField->setAccessibleName(QStringLiteral("搜索城市"));
    m_searchField->setPlaceholderText(QStringLiteral("搜索城市、拼音或英文名称"));
    m_searchField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    // textEdited fires for the user's edits only, not for text set by code, so changing the field
    // from the program does not start a search on its own.
    connect(m_searchField, &QLineEdit::textEdited, this, &WorkbenchWeatherDialog::setQuery);
    connect(m_searchField, &QLineEdit::returnPressed, this, &WorkbenchWeatherDialog::submitQuery);
    search->addWidget(m_searchField, 1);
    // The indicator and the clear button share the end of the field: refresh() shows the first
    // while a search runs and the second only when none runs and there is text.
    m_activity = new WeatherDialogActivity;
    search->addWidget(m_activity);
    m_clear = WBButton::icon(QStringLiteral("xmark.circle.fill"), WBIconButtonStyle(24, false));
    m_clear->setObjectName(QStringLiteral("context-city-search-clear"));
    m_clear->setAccessibleName(QStringLiteral("清除城市搜索"));
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        // The button hides with the text it cleared; the keyboard it held goes back to the field, where the person
        // types the next search, instead of on to the next control of the dialog.
        const bool hadKeyboard = m_clear->hasFocus();
        // Clearing by code does not emit textEdited, so the query is reset by an explicit
        // setQuery() call; without it the field would be empty while the list still showed the old
        // results. The focus is read beforehand, as hiding a focused button moves it away.
        m_searchField->clear();
        setQuery(QString());
        if (hadKeyboard)
            m_searchField->setFocus(Qt::OtherFocusReason);
    });
    search->addWidget(m_clear);
    stack->addWidget(m_searchBox);

    auto *list = new QVBoxLayout;
    list->setSpacing(7);
    auto *header = new QHBoxLayout;
    m_listTitle = weatherDialogLabel(QString());
    m_listStatus = weatherDialogLabel(QString());
    m_listStatus->setObjectName(QStringLiteral("context-city-list-status"));
    header->addWidget(m_listTitle);
    header->addStretch(1);
    header->addWidget(m_listStatus);
    list->addLayout(header);
    m_resultsContent = new QWidget;
    m_resultsContent->setObjectName(QStringLiteral("context-city-results-content"));
    m_rowsLayout = new QVBoxLayout(m_resultsContent);
    m_rowsLayout->setContentsMargins(0, 0, 12, 0);
    m_rowsLayout->setSpacing(2);
    // The empty-list text sits centred in a frame at least 100 points high; a wrapped text sets its lines 4 points
    // further apart than the font does.
    m_emptyListFrame = new QWidget;
    m_emptyListFrame->setMinimumHeight(100);
    auto *emptyFrame = new QVBoxLayout(m_emptyListFrame);
    emptyFrame->setContentsMargins(0, 0, 0, 0);
    auto *empty = new WBText(QString(), 11, WBText::Role::secondary, true);
    empty->setLineSpacing(4);
    empty->setTextFormat(Qt::PlainText);
    empty->setAlignment(Qt::AlignCenter);
    m_emptyList = empty;
    m_emptyList->setObjectName(QStringLiteral("context-city-empty"));
    emptyFrame->addWidget(m_emptyList, 0, Qt::AlignVCenter);
    // The empty frame and the stretch are the layout's last two items for good. rebuildRows()
    // inserts city rows ahead of them from index 0, and the stretch keeps a short list at the top.
    m_rowsLayout->addWidget(m_emptyListFrame);
    m_rowsLayout->addStretch(1);
    auto *scroll = new WorkbenchScrollView(m_resultsContent, Qt::Vertical, true);
    scroll->setObjectName(QStringLiteral("context-city-results"));
    scroll->setFixedHeight(kWeatherDialogListHeight);
    // The rows take the keyboard, not the list around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    list->addWidget(scroll);
    stack->addLayout(list);

    auto *issue = new WBText(QString(), 11, WBText::Role::warning, true);
    // A two-line issue sets its lines 4 points further apart than the font does.
    issue->setLineSpacing(4);
    issue->setTextFormat(Qt::PlainText);
    m_issueLabel = issue;
    m_issueLabel->setObjectName(QStringLiteral("context-city-issue"));
    stack->addWidget(m_issueLabel);

    // The block is shown only while the draft has a city. Inside it the preview row and the
    // preview text take turns: refreshSelectedCity() shows the row when there is a reading and the
    // text while waiting or after a failure.
    m_selectedBlock = new QWidget;
    auto *selected = new QVBoxLayout(m_selectedBlock);
    selected->setContentsMargins(0, 0, 0, 0);
    selected->setSpacing(0);
    auto *selectedLine = new QHBoxLayout;
    m_selectedCity = new WeatherDialogOneLine;
    m_selectedCity->setTextFormat(Qt::PlainText);
    m_selectedCity->setObjectName(QStringLiteral("context-selected-city"));
    selectedLine->addWidget(m_selectedCity);
    // The stretch takes the spare width, which keeps the refresh button at the right edge; when
    // space is short, the city label beside it gives way first because its minimum width is 0.
    selectedLine->addStretch(1);
    m_refresh = new WBButton(QStringLiteral("刷新天气"), WBButtonStyle(false, false, true));
    m_refresh->setObjectName(QStringLiteral("context-refresh-weather"));
    m_refresh->setAccessibleName(QStringLiteral("刷新天气"));
    connect(m_refresh, &QAbstractButton::clicked, this, &WorkbenchWeatherDialog::refreshPreview);
    selectedLine->addWidget(m_refresh);
    selected->addLayout(selectedLine);
    m_previewRow = new WorkbenchWeatherPreviewRow;
    selected->addWidget(m_previewRow);
    m_previewText = weatherDialogLabel(QString());
    m_previewText->setObjectName(QStringLiteral("context-weather-preview-text"));
    m_previewText->setWordWrap(true);
    m_previewText->setContentsMargins(0, 8, 0, 8);
    selected->addWidget(m_previewText);
    stack->addWidget(m_selectedBlock);

    m_separator = new WeatherDialogSeparator;
    m_separator->setObjectName(QStringLiteral("context-weather-separator"));
    WorkbenchDecoration::hideFromAccessibility(m_separator);
    stack->addWidget(m_separator);

    auto *preferences = new QVBoxLayout;
    preferences->setSpacing(kWeatherDialogSpacing);
    auto *unitRow = new QHBoxLayout;
    m_unitLabel = weatherDialogLabel(QStringLiteral("温度单位"));
    unitRow->addWidget(m_unitLabel);
    unitRow->addStretch(1);
    QList<WBSelectOption> units;
    // Each option is keyed by the unit's raw string and shown with its title. refreshPreferences()
    // selects by the same raw string, so key and lookup must keep the same form or no option would
    // match.
    for (const auto &[unit, raw] : ZazovoruVoda::EnumCases<ZazovoruVoda::WeatherTemperatureUnit>::values)
        units.append({QVariant(QString::fromUtf8(raw.data(), qsizetype(raw.size()))),
                      weatherDialogViewText(ZazovoruVoda::temperatureUnitTitle(unit))});
    // The select starts with an empty value, so the unit shown is settled by refreshPreferences()
    // from the draft and not by the order of the options.
    m_unitSelect = new WBSelect(QStringLiteral("温度单位"), QVariant(), units);
    m_unitSelect->setObjectName(QStringLiteral("context-temperature-unit"));
    m_unitSelect->setFixedWidth(174);
    // Only the exact key "fahrenheit" gives Fahrenheit; any other value, an empty one included,
    // falls back to Celsius. A third unit would need its own case here, although the option list
    // above would pick it up by itself.
    connect(m_unitSelect, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        setTemperatureUnit(value.toString() == QStringLiteral("fahrenheit")
                               ? ZazovoruVoda::WeatherTemperatureUnit::fahrenheit
                               : ZazovoruVoda::WeatherTemperatureUnit::celsius);
    });
    unitRow->addWidget(m_unitSelect);
    preferences->addLayout(unitRow);
    auto *timeRow = new QHBoxLayout;
    m_timeFormatLabel = weatherDialogLabel(QStringLiteral("时间格式"));
    timeRow->addWidget(m_timeFormatLabel);
    timeRow->addStretch(1);
    // The keys are booleans that answer "twelve-hour clock?": false is the 24-hour option and true
    // the 12-hour one, the same meaning as the draft's twelveHour flag.
    m_timeFormatSelect =
        new WBSelect(QStringLiteral("时间格式"), QVariant(),
                     {{QVariant(false), QStringLiteral("24 小时")}, {QVariant(true), QStringLiteral("12 小时")}});
    m_timeFormatSelect->setFixedWidth(174);
    connect(m_timeFormatSelect, &WBSelect::selectionChanged, this,
            [this](const QVariant &value) { setTwelveHour(value.toBool()); });
    timeRow->addWidget(m_timeFormatSelect);
    preferences->addLayout(timeRow);
    auto *locationRow = new QHBoxLayout;
    auto *locationHolder = new QWidget;
    locationHolder->setObjectName(QStringLiteral("context-location-time-preview"));
    locationHolder->setLayout(locationRow);
    locationRow->setContentsMargins(0, 0, 0, 0);
    // A long city name gives way to the time beside it, as the selected-city line does.
    m_locationLeft = new WeatherDialogOneLine;
    m_locationLeft->setTextFormat(Qt::PlainText);
    m_locationRight = weatherDialogLabel(QString());
    locationRow->addWidget(m_locationLeft);
    locationRow->addStretch(1);
    locationRow->addWidget(m_locationRight);
    preferences->addWidget(locationHolder);
    m_note = weatherDialogLabel(QStringLiteral("首页、日历和 Mini 共用此城市。已有提醒的日期与通知时间保持不变。"));
    m_note->setWordWrap(true);
    preferences->addWidget(m_note);
    stack->addLayout(preferences);

    // Shows the model's own error, such as a setting that could not be stored. The search's
    // problem has its separate label under the list, so one does not overwrite the other.
    m_errorLabel = weatherDialogLabel(QString());
    m_errorLabel->setObjectName(QStringLiteral("context-model-error"));
    m_errorLabel->setWordWrap(true);
    stack->addWidget(m_errorLabel);

    auto *footer = new QHBoxLayout;
    m_footer = weatherDialogLabel(QStringLiteral("天气仅按所选城市查询，不自动获取位置。"));
    footer->addWidget(m_footer);
    footer->addStretch(1);
    m_link = new WBButton(QStringLiteral("Open-Meteo · GeoNames"), WBTextActionButtonStyle());
    m_link->setObjectName(QStringLiteral("context-provider-link"));
    m_link->setAccessibleName(QStringLiteral("Open-Meteo · GeoNames"));
    connect(m_link, &QAbstractButton::clicked, this, [this] {
        // The opener is looked up at the moment of the click, so one set after the dialog was
        // built is used as well, and without one the click does nothing. Calling an empty
        // std::function would throw.
        if (m_openLink)
            m_openLink(QUrl(weatherDialogViewText(ZazovoruVoda::OpenMeteoWeatherProvider::kSiteURL)));
    });
    footer->addWidget(m_link);
    stack->addLayout(footer);

    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle(false, false, false));
    m_cancel->setObjectName(QStringLiteral("context-cancel"));
    m_cancel->setAccessibleName(QStringLiteral("取消"));
    // Cancel takes the same path as the frame's close action below, so both ask first when the
    // draft has changes.
    connect(m_cancel, &QAbstractButton::clicked, this, &WorkbenchWeatherDialog::closeOrConfirmDiscard);
    m_save = new WBButton(QStringLiteral("保存"), WBButtonStyle(true, false, false));
    m_save->setObjectName(QStringLiteral("context-save"));
    m_save->setAccessibleName(QStringLiteral("保存"));
    connect(m_save, &QAbstractButton::clicked, this, &WorkbenchWeatherDialog::save);

    // The frame keeps this callback as a plain function, not as a signal connection that Qt would
    // cut by itself. The guarded pointer turns null when the dialog is destroyed, and a late call
    // then does nothing.
    m_frame = new WorkbenchDialogFrame(QStringLiteral("城市、天气与时间"),
                                       [self = QPointer<WorkbenchWeatherDialog>(this)] {
                                           if (self)
                                               self->closeOrConfirmDiscard();
                                       },
                                       content, {nullptr, m_cancel, m_save});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);
    applyLook();
}

// Sets fonts and colours from the environment at the dialog's present place in the widget tree. It
// runs at the end of build() and again from event() after a change of environment or parent, so it
// must be repeatable: it assigns whole values and adds nothing to earlier ones. A new label needs
// a line here to follow theme and scale.
void WorkbenchWeatherDialog::applyLook()
{
    const WorkbenchEnvironmentValues environment = WorkbenchEnvironment::of(this);
    const ThemePalette palette = environment.palette();
    const double s = environment.scale;
    weatherDialogStyle(m_hint, 12, QFont::Normal, palette.text(), s);
    QFont fieldFont = WBButtonStyleLabel::font(m_searchField->font(), 12 * s, QFont::Normal);
    m_searchField->setFont(fieldFont);
    QPalette field = m_searchField->palette();
    field.setColor(QPalette::Text, palette.ink());
    field.setColor(QPalette::PlaceholderText, palette.secondaryText());
    // The field itself has no ground: the wash and rim come from the search box behind it, and an
    // opaque base colour would cover them.
    field.setColor(QPalette::Base, Qt::transparent);
    m_searchField->setPalette(field);
    weatherDialogStyle(m_listTitle, 11, QFont::Normal, palette.secondaryText(), s);
    weatherDialogStyle(m_listStatus, 11, QFont::Normal, palette.secondaryText(), s);
    weatherDialogStyle(m_emptyList, 11, QFont::Normal, palette.secondaryText(), s);
    weatherDialogStyle(m_issueLabel, 11, QFont::Normal, palette.warning(), s);
    weatherDialogStyle(m_selectedCity, 12, QFont::Medium, palette.text(), s);
    weatherDialogStyle(m_previewText, 11, QFont::Normal, palette.secondaryText(), s);
    weatherDialogStyle(m_unitLabel, 12, QFont::Normal, palette.text(), s);
    weatherDialogStyle(m_timeFormatLabel, 12, QFont::Normal, palette.text(), s);
    weatherDialogStyle(m_locationLeft, 11, QFont::Normal, palette.text(), s);
    weatherDialogStyle(m_locationRight, 11, QFont::Normal, palette.ink(), s);
    // The time's digits keep their own advance as the minutes turn (this Qt has no switch for tabular figures).
    QFont digits = m_locationRight->font();
    digits.setKerning(false);
    m_locationRight->setFont(digits);
    weatherDialogStyle(m_note, 11, QFont::Normal, palette.secondaryText(), s);
    weatherDialogStyle(m_errorLabel, 11, QFont::Normal, palette.danger(), s);
    weatherDialogStyle(m_footer, 10, QFont::Normal, palette.secondaryText(), s);
}

// Restyles the dialog when its environment or its parent changes, then hands the event on to
// QWidget, so the normal handling still takes place in both cases.
bool WorkbenchWeatherDialog::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange) {
        // The host adopts the dialog whole: the views inside it (the frame first) read their look anew from
        // their new place, as an environment change would tell them.
        for (QWidget *child : findChildren<QWidget *>()) {
            QEvent changed(WorkbenchEnvironment::changeEventType());
            QCoreApplication::sendEvent(child, &changed);
        }
    }
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange)
        applyLook();
    return QWidget::event(event);
}

// ----- views -----

void WorkbenchWeatherDialog::refresh()
{
    // Carries the whole state over to the views and then announces it. It only reads: no search or
    // weather request starts here, so it can be called after any change. The signal comes last, so
    // a listener that inspects the views finds them in step with the state.
    const std::string trimmed = ZazovoruVoda::Text::trimmed(m_query.toStdString());
    m_listTitle->setText(trimmed.empty() ? QStringLiteral("常用城市") : QStringLiteral("搜索结果"));
    m_listStatus->setText(m_searching ? QStringLiteral("正在查找…") : QStringLiteral("选择后保存"));
    m_activity->setVisible(m_searching);
    // The heading goes by the trimmed query, this button by the raw one. With two spaces typed,
    // the heading still says 常用城市, yet the button is there to remove them.
    m_clear->setVisible(!m_searching && !m_query.isEmpty());

    refreshRows();

    // A search that fails, and a setting that cannot be stored, are said as they appear, wherever the focus is (in
    // the search field, on the chip just pressed).
    DarireriAccessibility::setAlertText(m_issueLabel, m_issue.value_or(QString()));
    m_issueLabel->setText(m_issue.value_or(QString()));
    // Without an issue the label is hidden, not just emptied, so it leaves no gap in the stack.
    // The model's error label below is treated the same way.
    m_issueLabel->setVisible(m_issue.has_value());

    refreshSelectedCity();
    refreshPreferences();

    const std::optional<std::string> &error = m_model.error();
    const QString errorText = error ? QString::fromStdString(*error) : QString();
    DarireriAccessibility::setAlertText(m_errorLabel, errorText);
    m_errorLabel->setText(errorText);
    m_errorLabel->setVisible(error.has_value());
    Q_EMIT stateChanged();
}

// Replaces the row widgets to match m_results, one row for each city in the same order. The new
// rows carry only their identity and click handler; refreshRows() fills in the contents right
// after. Row pointers taken before this call are dangling afterwards.
void WorkbenchWeatherDialog::rebuildRows()
{
    // Deleting a widget at once also takes it out of its layout, so only the empty frame and the
    // stretch remain and inserting can begin at 0. The vector is cleared next, before anything can
    // read the dead pointers.
    for (WorkbenchCityRow *row : m_rows)
        delete row;
    m_rows.clear();
    int index = 0;
    for (const WeatherCity &city : m_results) {
        auto *row = new WorkbenchCityRow(WorkbenchCityRow::Content{}, m_resultsContent);
        const QString id = QString::fromStdString(city.id);
        // The name is more than a label: refreshRows() compares it with the city ids to decide
        // whether the rows still fit, so prefix and id must be written the same way in both
        // places.
        row->setObjectName(QStringLiteral("context-city-") + id);
        // The handler keeps the id, not a reference or index into m_results, because the vector
        // may be replaced while the row lives on. It finds the city anew at the click, so the
        // current data is chosen; if ids repeat, the first match wins, and an id no longer listed
        // does nothing.
        connect(row, &QAbstractButton::clicked, this, [this, id] {
            for (const WeatherCity &listed : m_results) {
                if (QString::fromStdString(listed.id) == id) {
                    chooseCity(listed);
                    return;
                }
            }
        });
        m_rowsLayout->insertWidget(index++, row);
        m_rows.push_back(row);
    }
    // Made after the dialog, the rows would come last in the Tab order: they follow the search instead.
    QWidget *previous = m_clear;
    // Each row is chained after the one before it. With rows A and B the order becomes clear
    // button, A, B.
    for (WorkbenchCityRow *row : m_rows) {
        QWidget::setTabOrder(previous, row);
        previous = row;
    }
}

// Brings the list in line with the results, the selection and the query, and refreshes the system
// row too. Row widgets are kept whenever ids and order are unchanged, so choosing a city only
// repaints the selection and the pressed row keeps the keyboard focus.
void WorkbenchWeatherDialog::refreshRows()
{
    // Sizes are compared first, which keeps the index below within both vectors. Order counts:
    // rows A, B against results B, A differ at index 0 and are rebuilt.
    bool sameList = m_rows.size() == m_results.size();
    for (std::size_t index = 0; sameList && index < m_rows.size(); ++index)
        sameList = m_rows[index]->objectName() ==
                   QStringLiteral("context-city-") + QString::fromStdString(m_results[index].id);
    if (!sameList)
        rebuildRows();

    // One reading of the clock serves all the rows, so their UTC offsets hold for the same moment
    // even where a zone is about to change its daylight time. After the check above, rows and
    // results have equal length and share an index.
    const ZazovoruVoda::Date now = m_model.now();
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        const WeatherCity &city = m_results[index];
        const QString offset =
            QString::fromStdString(WorkbenchContextModel::utcOffsetText(city.timeZoneIdentifier, now));
        WorkbenchCityRow::Content content;
        content.symbol = QStringLiteral("globe");
        content.symbolPointSize = 22;
        content.title = QString::fromStdString(city.name);
        // Region and country are both optional. Joining a list puts the separator only between
        // parts that exist: with a country alone the subtitle is just the country, and with
        // neither it is empty.
        QStringList subtitle;
        if (city.administrativeArea)
            subtitle << QString::fromStdString(*city.administrativeArea);
        if (city.country)
            subtitle << QString::fromStdString(*city.country);
        content.subtitle = subtitle.join(QStringLiteral(" · "));
        content.trailing = offset;
        // Rows are matched by id alone; the weather row below needs the whole city.
        content.selected = m_draft.city && m_draft.city->id == city.id;
        m_rows[index]->setContent(content);
        m_rows[index]->setAccessibleName(QStringLiteral("选择城市 ") + QString::fromStdString(city.displayName()) +
                                         QStringLiteral("，") + offset);
    }

    const std::string trimmed = ZazovoruVoda::Text::trimmed(m_query.toStdString());
    // The reasons for an empty list are tested in this order: a running search comes first, then a
    // query under two characters after trimming, then a real miss. One typed character thus asks
    // for more input instead of reporting that nothing was found. The text is set even when the
    // list has rows, but its frame is then hidden.
    if (m_searching)
        m_emptyList->setText(QStringLiteral("正在搜索城市…"));
    else if (ZazovoruVoda::Text::characterCount(trimmed) < 2)
        m_emptyList->setText(QStringLiteral("继续输入城市名称，也可使用拼音或英文。"));
    else
        m_emptyList->setText(QStringLiteral("未找到匹配城市，请尝试去掉「市」或使用拼音、英文名称。"));
    m_emptyListFrame->setVisible(m_results.empty());

    WorkbenchCityRow::Content system = m_followSystem->content();
    system.trailing = QString::fromStdString(
        WorkbenchContextModel::utcOffsetText(WorkbenchContextClock::systemTimeZoneIdentifier(), now));
    // The system row is selected exactly when the draft has no city, so following the system and
    // having a chosen city exclude each other.
    system.selected = !m_draft.city.has_value();
    m_followSystem->setContent(system);
    // The row is painted: a screen reader hears its explanation and the system's offset, as a city row's name
    // carries the city's.
    m_followSystem->setAccessibleDescription(system.subtitle + QLatin1Char(' ') + system.trailing);
}

// Shows the draft's city with its reading, or the reason there is none yet. Without a city it
// hides the block and returns before the optional is dereferenced; what the hidden labels hold
// then does not matter.
void WorkbenchWeatherDialog::refreshSelectedCity()
{
    m_selectedBlock->setVisible(m_draft.city.has_value());
    if (!m_draft.city)
        return;
    const WeatherCity &city = *m_draft.city;
    const ZazovoruVoda::Date now = m_model.now();
    m_selectedCity->setText(
        QString::fromStdString(city.name + " · " + WorkbenchContextModel::utcOffsetText(city.timeZoneIdentifier, now)));
    // The whole city must be equal, not just its id, so a reading fetched for another choice is
    // not shown under this name. The checks run left to right, and each one guards the dereference
    // in the next.
    const bool showsReading = m_preview && m_preview->snapshot && m_preview->snapshot->city == city;
    m_previewRow->setVisible(showsReading);
    if (!showsReading) {
        // An issue is considered only when no fitting reading exists; a reading for this city is
        // shown even if the preview also carries an issue.
        const bool failed = m_preview && m_preview->issue;
        const QString text = failed ? QString::fromStdString(*m_preview->issue) : QStringLiteral("正在读取天气…");
        // Why the chosen city has no reading is said at once, while the focus stays on its row; the wait is not.
        if (failed) {
            DarireriAccessibility::setAlertText(m_previewText, text);
        } else {
            // After a failure the label still has the alert role. It goes back to static text
            // before the waiting text is set, otherwise the wait would count as an alert as well.
            if (DarireriAccessibility::role(m_previewText) == QAccessible::AlertMessage)
                DarireriAccessibility::setRole(m_previewText, QAccessible::StaticText);
            m_previewText->setAccessibleName(text);
        }
        m_previewText->setText(text);
        m_previewText->setVisible(true);
        return;
    }
    m_previewText->setVisible(false);
    const ZazovoruVoda::WeatherSnapshot &snapshot = *m_preview->snapshot;
    // The unit comes from the draft and the snapshot holds Celsius, so switching the unit
    // reformats the reading already at hand without asking the weather service again.
    const ZazovoruVoda::WeatherTemperatureUnit unit = m_draft.temperatureUnit;
    WorkbenchWeatherPreviewRow::Content content;
    content.symbol = weatherDialogViewText(weatherSymbolName(snapshot.weatherCode, snapshot.isDay));
    content.temperature = QString::fromStdString(ZazovoruVoda::formatTemperature(unit, snapshot.temperatureCelsius));
    content.condition = weatherDialogViewText(snapshot.conditionText());
    // The first entry of the forecast is taken as today. With no forecast, or an empty one, the
    // high and low stay blank while the rest of the reading is still shown.
    if (snapshot.dailyForecast && !snapshot.dailyForecast->empty()) {
        const ZazovoruVoda::WeatherDayForecast &today = snapshot.dailyForecast->front();
        content.highLow = QString::fromStdString("最高 " + ZazovoruVoda::formatTemperature(unit, today.highCelsius) +
                                                 " · 最低 " + ZazovoruVoda::formatTemperature(unit, today.lowCelsius));
    }
    // An outdated reading stays visible but gets a different prefix before its time, so the user
    // can tell it from a current one.
    const bool stale = m_preview->freshness == ZazovoruVoda::WeatherFreshness::stale;
    content.updated = QString::fromStdString((stale ? std::string("上次天气 · 已过期") : std::string("更新于 ")) +
                                             m_draft.timeText(snapshot.receivedAt));
    m_previewRow->setContent(content);
}

// Sets both selects and the time preview from the draft, so they follow a change before it is
// saved. Without a city the left label names the system time; the right one takes time and offset
// from the same instant and from the draft's zone.
void WorkbenchWeatherDialog::refreshPreferences()
{
    const std::string_view unitRaw = ZazovoruVoda::rawValue(m_draft.temperatureUnit);
    m_unitSelect->setSelection(QVariant(QString::fromUtf8(unitRaw.data(), qsizetype(unitRaw.size()))));
    m_timeFormatSelect->setSelection(QVariant(m_draft.twelveHour));
    const ZazovoruVoda::Date now = m_model.now();
    m_locationLeft->setText(m_draft.city ? QString::fromStdString(m_draft.city->name) : QStringLiteral("系统时间"));
    m_locationRight->setText(QString::fromStdString(
        m_draft.timeText(now) + " · " + WorkbenchContextModel::utcOffsetText(m_draft.timeZoneIdentifier(), now)));
}

} // namespace QuorvelDarireri
