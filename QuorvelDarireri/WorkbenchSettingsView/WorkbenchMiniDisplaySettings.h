#pragma once

#include "QuorvelDarireri/TopEntry/WorkbenchTopEntrySettingsController.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace QuorvelDarireri {

class WBCard;
class WBCheckbox;

/// The settings card "Mini 显示内容": the Mini panel's date and weather header (and the seconds of its time), which
/// of the eight built-in cards it shows and which usage sources get a card of their own. Every toggle reads the
/// controller and writes through it at once; the card keeps no pending copy.
class WorkbenchMiniDisplaySettings final : public QWidget
{
    Q_OBJECT

public:
    struct BuiltInCard
    {
        QString cardID;
        QString title;
    };

    /// The built-in cards in the order the card lists them.
    static const std::vector<BuiltInCard> &builtInCards();
    /// Columns of the toggle grids for a page width: one below 360, two from 360, three from 532, four from 704.
    static int columnCount(double pageWidth);

    WorkbenchMiniDisplaySettings(WorkbenchTopEntrySettingsController &controller,
                                 std::function<WorkbenchMiniUsageSources()> sources, QWidget *parent = nullptr);

    /// The toggle of an identifier: "mini-display-card-" and a card id, "mini-display-date", "mini-display-weather"
    /// or "settings-mini-show-seconds".
    WBCheckbox *toggle(const QString &identifier) const;
    int shownColumns() const { return m_columns; }

Q_SIGNALS:
    /// The card was made anew: its controls are new to the window's Tab order.
    void remade();

protected:
    bool event(QEvent *event) override;

private:
    void rebuild();
    void recolour();

    QPointer<WorkbenchTopEntrySettingsController> m_controller;
    std::function<WorkbenchMiniUsageSources()> m_sources;
    QVBoxLayout *m_layout = nullptr;
    QPointer<WBCard> m_card;
    int m_columns = 0;
};

} // namespace QuorvelDarireri
