// The Mini's configuration pane: the header items and cards to show, chosen on the draft while the layout is
// edited, with the reset and a failed save's message.
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"
#include "QuorvelDarireri/DesignKit/WorkbenchToneText.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniCards.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniHeaderButton.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniPanelView.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace QuorvelDarireri {

using ZazovoruVoda::WorkbenchMiniCardID;

namespace {

/// The pane's ground: the card material tinted with the Mini card colour, on the Mini's panel colour at full
/// strength, so that neither the cards beneath the pane nor a window behind the island show through its texts.
class MiniPaneSurface final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemePalette palette = Palette::current();
        const ThemePalette::MiniColors mini = palette.miniColors(Palette::appearance());
        QColor ground = mini.panel;
        ground.setAlphaF(1);
        painter.fillPath(WorkbenchShapes::continuousRoundedRect(QRectF(rect()), 12), ground);
        WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 12, false, mini.card)
            .paint(painter, QRectF(rect()), palette);
    }
};

} // namespace

void WorkbenchMiniPanelView::rebuildPane()
{
    if (m_pane == nullptr) {
        m_paneSurface = new MiniPaneSurface(m_board);
        m_pane = new WorkbenchScrollView(nullptr, Qt::Vertical, true, m_paneSurface);
        m_pane->setObjectName(QStringLiteral("mini-configuration"));
        m_pane->setFrameShape(QFrame::NoFrame);
        m_pane->viewport()->setAutoFillBackground(false);
    }
    const WorkbenchMiniPageLayout layout = m_model.layout();
    m_paneSurface->setGeometry(kMiniBoardMargin, kMiniBoardMargin, int(layout.contentWidth),
                               int(WorkbenchMiniPanelModel::kBoardHeight));
    m_pane->setGeometry(m_paneSurface->rect());
    m_pane->show();
    m_paneSurface->show();
    m_paneSurface->raise();
    const auto &prefs = m_model.effective();
    const std::vector<WorkbenchMiniCardID> displayed = m_model.displayedCards();
    // What the pane shows; every refresh of the panel (each tick of its clock) asks for the pane again, and one that
    // changes none of it leaves the pane as it is, the keyboard's choice and a shown message among it.
    QStringList shows{QString::number(layout.contentWidth), m_error.value_or(QStringLiteral("-")),
                      QString::number(prefs.showDate), QString::number(prefs.showWeather),
                      QString::number(prefs.showSeconds),
                      // The look the pane's colours were taken from.
                      QString::number(int(Palette::theme())), QString::number(int(Palette::appearance())),
                      QString::number(Palette::light())};
    for (const WorkbenchMiniCardID &card : m_model.availableCards())
        shows << QString::fromStdString(card.rawValue) << WorkbenchMiniCards::title(card, m_data)
              << QString::number(std::find(displayed.begin(), displayed.end(), card) != displayed.end());
    if (m_pane->widget() != nullptr && shows == m_paneShows)
        return;
    m_paneShows = shows;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    auto *title = panelLabel(QStringLiteral("显示内容"), 12, content);
    QFont medium = title->font();
    medium.setWeight(QFont::Medium);
    title->setFont(medium);
    header->addWidget(title);
    header->addStretch();
    auto *restore = new WorkbenchMiniHeaderButton(content);
    restore->setObjectName(QStringLiteral("mini-restore"));
    restore->fontSize = 11;
    restore->setText(QStringLiteral("恢复默认"));
    restore->setFixedSize(int(restore->idealWidth()) + 4, 20);
    connect(restore, &QAbstractButton::clicked, this, [this] { m_model.restoreDraftDefaults(); });
    header->addWidget(restore);
    column->addLayout(header);
    if (m_error) {
        auto *error = panelLabel(QString(), 11, content);
        error->setObjectName(QStringLiteral("mini-save-error"));
        // A failed save's message appears in the open pane: it is said as it shows, wherever the focus is; a pane
        // made anew for another change shows the same message as plain text, not said again.
        if (m_error != m_paneAlerted)
            DarireriAccessibility::setAlertText(error, *m_error);
        m_paneAlerted = m_error;
        error->setText(*m_error);
        QPalette colours = error->palette();
        // A warning's words on the pane's tinted card: amber alone falls under 4.5:1 there.
        colours.setColor(QPalette::WindowText,
                         WorkbenchToneText::colour(Palette::current().warning(), Palette::current()));
        error->setPalette(colours);
        error->setWordWrap(true);
        column->addWidget(error);
    }
    auto *toggles = new QGridLayout;
    toggles->setVerticalSpacing(8);
    const auto addToggle = [&](QGridLayout *grid, int index, int columns, const QString &label, bool on, bool enabled,
                               const QString &name, std::function<void(bool)> write) {
        auto *box = new WBCheckbox(label, content);
        box->setFont(WorkbenchFonts::pixelFont(11));
        // Each choice takes its column's width, eliding a long name there, so that one long source name cannot
        // squeeze the other columns down to their boxes.
        box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        box->setChecked(on);
        box->setEnabled(enabled);
        if (!name.isEmpty())
            box->setObjectName(name);
        connect(box, &QAbstractButton::toggled, this, [write = std::move(write)](bool value) { write(value); });
        grid->addWidget(box, index / columns, index % columns);
    };
    // As many columns of at least 100 pt as the pane holds: the three toggles take the first of them, side by side,
    // and leave the rest of the row empty.
    toggles->setHorizontalSpacing(8);
    const int headerColumns = std::max(1, int((layout.contentWidth - 24 + 8) / (100 + 8)));
    // The columns of a grid share its width equally, as columns of one adaptive size do.
    const auto equalColumns = [](QGridLayout *grid, int columns) {
        for (int column = 0; column < columns; ++column)
            grid->setColumnStretch(column, 1);
    };
    equalColumns(toggles, headerColumns);
    addToggle(toggles, 0, headerColumns, QStringLiteral("日期时间"), prefs.showDate, true, {},
              [this](bool value) { m_model.setDraftHeader(value, std::nullopt, std::nullopt); });
    addToggle(toggles, 1, headerColumns, QStringLiteral("城市天气"), prefs.showWeather, true, {},
              [this](bool value) { m_model.setDraftHeader(std::nullopt, value, std::nullopt); });
    addToggle(toggles, 2, headerColumns, QStringLiteral("显示秒数"), prefs.showSeconds, prefs.showDate,
              QStringLiteral("mini-show-seconds"),
              [this](bool value) { m_model.setDraftHeader(std::nullopt, std::nullopt, value); });
    column->addLayout(toggles);
    auto *cards = new QGridLayout;
    cards->setHorizontalSpacing(12);
    cards->setVerticalSpacing(8);
    const int cardColumns = std::max(1, int((layout.contentWidth - 24 + 12) / (145 + 12)));
    equalColumns(cards, cardColumns);
    int index = 0;
    for (const WorkbenchMiniCardID &card : m_model.availableCards()) {
        const bool shown = std::find(displayed.begin(), displayed.end(), card) != displayed.end();
        addToggle(cards, index++, cardColumns, WorkbenchMiniCards::title(card, m_data), shown, true,
                  QStringLiteral("mini-toggle-") + QString::fromStdString(card.rawValue),
                  [this, card](bool value) { m_model.setDraftCard(card, value); });
    }
    column->addLayout(cards);
    column->addWidget(panelLabel(QStringLiteral("拖动整张卡片调整顺序，确认后保存。"), 11, content, true));
    column->addStretch();
    const int scrolled = m_pane->verticalScrollBar() ? m_pane->verticalScrollBar()->value() : 0;
    // The keyboard stays on the choice it was on (the one it just switched): the same place in the new pane.
    int focused = -1;
    if (QWidget *old = m_pane->widget()) {
        const QList<QAbstractButton *> controls = old->findChildren<QAbstractButton *>();
        focused = int(controls.indexOf(qobject_cast<QAbstractButton *>(QApplication::focusWidget())));
    }
    // The pane is rebuilt from inside a toggle's own signal: the old content (that toggle among it) goes once the
    // signal has returned, never under it.
    if (QWidget *old = m_pane->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_pane->setWidget(content);
    // The scroll area fills a widget it is given with the window colour and so takes it for opaque: the pane's
    // ground beneath was then left out of the island's picture, which without a compositor showed black there.
    content->setAutoFillBackground(false);
    content->setAttribute(Qt::WA_TranslucentBackground);
    if (m_pane->verticalScrollBar())
        m_pane->verticalScrollBar()->setValue(scrolled);
    if (const QList<QAbstractButton *> controls = content->findChildren<QAbstractButton *>();
        focused >= 0 && focused < controls.size())
        controls[focused]->setFocus(Qt::OtherFocusReason);
}

} // namespace QuorvelDarireri
