// The panel's header row: the date wing and the header buttons either side of the notch, and the weather in the
// right wing, each placed by the room its wing has.
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniHeaderButton.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniPanelView.h"

#include <QLabel>
#include <algorithm>
#include <set>

namespace QuorvelDarireri {

void WorkbenchMiniPanelView::layoutHeader()
{
    const double W = width();
    const double wing = wingWidth(W, m_inputs.notchWidth);
    const bool compact = wing < 180;
    const WorkbenchMiniPageLayout layout = m_model.layout();
    const auto &prefs = m_model.effective();
    const bool editing = m_model.isEditing() || m_model.isConfiguring();
    const double rowLeft = 34;
    const double rowTop = 4;
    const double leftEnd = m_inputs.notchWidth > 0 ? (W - m_inputs.notchWidth) / 2 - 8 : W / 2 - 4;
    const double leftStart = std::min(rowLeft, leftEnd - wing);
    // Only the buttons this layout leaves out are hidden, at its end: hiding a shown one for a moment would send the
    // keyboard on from it (each second's clock tick lays the header out again), past every header control.
    std::set<QWidget *> placed;
    const auto showPlaced = [&placed](QWidget *button) {
        button->show();
        placed.insert(button);
    };
    m_productName->hide();
    m_pageText->hide();
    // The labels take the palette as now read: a look changed in place recolours them too. Neither has a colour of
    // its own, so both take the panel's foreground ink.
    for (QLabel *label : {m_productName, m_pageText}) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, Palette::current().ink());
        label->setPalette(colours);
    }

    // Every control is placed in the panel's coordinates and stands inside its wing.
    const auto place = [](QWidget *control, double left, double top, double width, double height) {
        control->setGeometry(
            QRect(int(left), int(top), int(width), int(height)).translated(-control->parentWidget()->pos()));
    };
    double x = std::max(rowLeft, leftStart);
    m_dateWing->setGeometry(int(x), int(rowTop), int(std::max(28.0, leftStart + wing - x)), 28);
    m_dateWing->lower();
    {
        const double rightStart = std::max(W - rowLeft - wing, W / 2);
        m_actionsWing->setGeometry(int(rightStart), int(rowTop), int(W - rowLeft - rightStart), 28);
        m_actionsWing->lower();
    }
    const double spacing = compact ? 4 : 6;
    const bool pageControl = layout.pageCount >= 2 && !m_model.isConfiguring();
    if (pageControl) {
        const double chevron = compact ? 12 : 15;
        auto *previous = WorkbenchMiniHeaderButton::of(m_header[QStringLiteral("mini-previous-page")]);
        previous->symbol = QStringLiteral("chevron.left");
        previous->setAccessibleName(QStringLiteral("上一页卡片"));
        previous->setEnabled(layout.shownPage > 0);
        place(previous, int(x), int(rowTop), int(chevron), 28);
        showPlaced(previous);
        x += chevron;
        // The page control's help is the whole control's: each of its parts shows it.
        const QString pageHelp = QStringLiteral("第 %1 页，共 %2 页").arg(layout.shownPage + 1).arg(layout.pageCount);
        previous->setToolTip(pageHelp);
        if (!compact) {
            m_pageText->setText(QStringLiteral("%1/%2").arg(layout.shownPage + 1).arg(layout.pageCount));
            m_pageText->setAccessibleName(pageHelp);
            m_pageText->setToolTip(pageHelp);
            m_pageText->adjustSize();
            place(m_pageText, int(x), int(rowTop), m_pageText->width(), 28);
            m_pageText->show();
            x += m_pageText->width();
        }
        auto *next = WorkbenchMiniHeaderButton::of(m_header[QStringLiteral("mini-next-page")]);
        next->symbol = QStringLiteral("chevron.right");
        next->setAccessibleName(QStringLiteral("下一页卡片"));
        next->setEnabled(layout.pageCount != layout.shownPage + 1);
        place(next, int(x), int(rowTop), int(chevron), 28);
        next->setToolTip(pageHelp);
        showPlaced(next);
        x += chevron + spacing;
    }
    const double leftRoom = std::max(28.0, leftStart + wing - x);
    if (editing) {
        auto *toggle = WorkbenchMiniHeaderButton::of(m_header[QStringLiteral("mini-show-configuration")]);
        toggle->fontSize = 11;
        toggle->symbol = m_model.isConfiguring() ? QStringLiteral("chevron.left") : QString();
        toggle->setText(m_model.isConfiguring() ? QStringLiteral("编辑 Mini") : QStringLiteral("添加卡片"));
        toggle->setAccessibleName(m_model.isConfiguring() ? QStringLiteral("返回编辑 Mini")
                                                          : QStringLiteral("添加卡片"));
        place(toggle, int(x), int(rowTop), int(std::min(leftRoom, toggle->idealWidth() + 4)), 28);
        showPlaced(toggle);
    } else if (prefs.showDate) {
        auto *date = WorkbenchMiniHeaderButton::of(m_header[QStringLiteral("mini-open-context-date")]);
        const WorkbenchMiniContextData &c = m_data.context;
        date->accentText = c.time;
        // The first of the three clock lines that fits: with weekday, with date, time alone.
        const std::vector<QString> lines{(c.shortDate.isEmpty() ? c.date : c.shortDate) +
                                             (c.weekday.isEmpty() ? QString() : QStringLiteral("  ") + c.weekday),
                                         c.shortDate.isEmpty() ? c.date : c.shortDate, QString()};
        for (const QString &line : lines) {
            date->setText(line);
            if (date->idealWidth() <= leftRoom)
                break;
        }
        date->setToolTip(c.date + QStringLiteral(" · ") + c.zoneHelp + QStringLiteral("\n打开首页"));
        date->setAccessibleName(QStringLiteral("打开首页，") + c.time + QStringLiteral("，") + c.date);
        place(date, int(x), int(rowTop), int(std::min(leftRoom, date->idealWidth())), 28);
        showPlaced(date);
    } else {
        place(m_productName, int(x), int(rowTop), int(leftRoom), 28);
        m_productName->show();
    }

    // The right wing, from its trailing edge.
    double right = W - rowLeft;
    auto placeButton = [&](const QString &name, const QString &symbol, const QString &label) {
        auto *button = WorkbenchMiniHeaderButton::of(m_header[name]);
        button->symbol = symbol;
        button->setText(QString());
        button->setToolTip(label);
        button->setAccessibleName(label);
        right -= 26;
        place(button, int(right), int(rowTop + 1), 26, 26);
        showPlaced(button);
        right -= 8;
    };
    if (editing) {
        placeButton(QStringLiteral("mini-configure"), QStringLiteral("checkmark"), QStringLiteral("保存布局"));
        placeButton(QStringLiteral("mini-cancel"), QStringLiteral("xmark"), QStringLiteral("取消编辑"));
    } else {
        placeButton(QStringLiteral("mini-configure"), QStringLiteral("gearshape"), QStringLiteral("编辑布局"));
    }
    if (prefs.showWeather && !editing) {
        const double rightStart = W - rowLeft - wing;
        const double room = std::max(28.0, right - rightStart);
        auto *weather = WorkbenchMiniHeaderButton::of(m_header[QStringLiteral("mini-open-context-weather")]);
        const WorkbenchMiniContextData &c = m_data.context;
        // The widest line that fits: city, symbol, temperature and condition; then without the city; then the
        // symbol and the temperature alone.
        WorkbenchMiniWeatherLine *line = weather->weatherLine();
        for (const int detail : {2, 1, 0}) {
            line->setLine(c.city, c.symbol, c.temperature, c.condition, detail);
            if (weather->idealWidth() <= room)
                break;
        }
        QStringList help{c.city, c.condition};
        if (c.weatherNote)
            help.push_back(*c.weatherNote);
        weather->setToolTip(help.join(QStringLiteral(" · ")) + QStringLiteral("\n前往日历与提醒，选择城市"));
        weather->setAccessibleName(QStringLiteral("前往日历与提醒，选择城市，") + c.city + QStringLiteral("，") +
                                   c.temperature + QStringLiteral("，") + c.condition);
        const double shown = std::min(room, weather->idealWidth());
        place(weather, int(right - shown), int(rowTop), int(shown), 28);
        showPlaced(weather);
    }
    for (auto &[name, button] : m_header)
        if (!placed.contains(button))
            button->hide();
}

void WorkbenchMiniPanelView::chainTabOrder(
    const std::vector<ZazovoruVoda::WorkbenchMiniPlacement> &page,
    const std::map<ZazovoruVoda::WorkbenchMiniCardID, WorkbenchMiniCardView *> &cards,
    const std::map<ZazovoruVoda::WorkbenchMiniCardID, QAbstractButton *> &hideButtons)
{
    // After the header, Tab meets the cards as the board shows them, each hide button right after its card: a
    // card that a move put elsewhere keeps its widget, and with it its old place in the focus chain.
    QWidget *previous = m_header[QStringLiteral("mini-configure")];
    for (const auto &placement : page) {
        const auto card = cards.find(placement.card);
        const auto hide = hideButtons.find(placement.card);
        // The configuration pane shows no cards.
        if (card == cards.end() || hide == hideButtons.end())
            continue;
        QWidget::setTabOrder(previous, card->second);
        QWidget::setTabOrder(card->second, hide->second);
        previous = hide->second;
    }
}

} // namespace QuorvelDarireri
