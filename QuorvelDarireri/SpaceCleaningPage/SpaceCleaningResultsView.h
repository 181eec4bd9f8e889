#pragma once

#include <QTimeZone>
#include <QWidget>

namespace QuorvelDarireri {

class SpaceCleaningModel;
class SpaceCleaningResultsCard;
class SpaceCleaningSelectionFooter;
class SpaceCleaningSurface;

/// The results page: the list card over the selection footer (spacing 12). It keeps only its measured width
/// (`availableWidth`, 864 until first measured), which the footer's steps read; `isConfirming` holds while the
/// cleanup confirmation is open and disables the list's and the footer's controls.
class SpaceCleaningResultsView final : public QWidget
{
    Q_OBJECT

public:
    explicit SpaceCleaningResultsView(SpaceCleaningModel &model, QWidget *parent = nullptr);

    void setTimeZone(const QTimeZone &zone);
    void synchronize();
    bool isConfirming() const;
    double availableWidth() const { return m_availableWidth; }

    SpaceCleaningSurface *listSurface() const { return m_listSurface; }
    SpaceCleaningResultsCard *card() const { return m_card; }
    SpaceCleaningSelectionFooter *footer() const { return m_footer; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    SpaceCleaningModel &m_model;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    double m_availableWidth = 864;
    SpaceCleaningSurface *m_listSurface = nullptr;
    SpaceCleaningResultsCard *m_card = nullptr;
    SpaceCleaningSelectionFooter *m_footer = nullptr;
};

} // namespace QuorvelDarireri
