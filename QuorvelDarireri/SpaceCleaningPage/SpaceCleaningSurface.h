#pragma once

#include <QWidget>

class QVBoxLayout;

namespace QuorvelDarireri {

/// The rounded card every cleaning page and sub-page stands on: a card material of radius 15 behind a vertical
/// stack (leading, no spacing, no insets of its own). With `fillHeight` the card takes all the height offered;
/// otherwise it is as tall as its content.
class SpaceCleaningSurface final : public QWidget
{
    Q_OBJECT

public:
    explicit SpaceCleaningSurface(bool fillHeight, QWidget *parent = nullptr);

    bool fillHeight() const { return m_fillHeight; }
    QVBoxLayout *contentLayout() const { return m_layout; }

    static constexpr double kCornerRadius = 15;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_fillHeight;
    QVBoxLayout *m_layout;
};

/// A rounded block of radius 8 in the accent wash under its children: the detail pane's explanation and the search
/// bars. A search bar shows the magnifying glass of `searchSymbolSize` points centred 17 points from its leading edge.
class SpaceCleaningWash final : public QWidget
{
public:
    explicit SpaceCleaningWash(QWidget *parent = nullptr, double searchSymbolSize = 0)
        : QWidget(parent), m_searchSymbolSize(searchSymbolSize)
    {
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_searchSymbolSize;
};

} // namespace QuorvelDarireri
