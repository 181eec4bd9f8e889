#pragma once

#include <QLabel>
#include <QString>

namespace QuorvelDarireri {

/// The capsule naming a card's category beside its name: one line of 11-point text, cut at 76 points with the
/// whole title in its tooltip, 8 points of room either side, 20 high, on the text colour at 13 %. Widths are
/// measured once per title and kept, so a layout pass over a hundred cards measures no text.
class UsageCategoryTag final : public QLabel
{
    Q_OBJECT

public:
    static constexpr int kTextSize = 11;
    static constexpr qreal kWidestText = 76;
    static constexpr int kSideRoom = 8;
    static constexpr int kHeight = 20;

    explicit UsageCategoryTag(const QString &title, const QString &categoryID = QStringLiteral("uncategorized"),
                              QWidget *parent = nullptr);

    const QString &title() const { return m_title; }
    const QString &categoryID() const { return m_categoryID; }
    void setTitle(const QString &title, const QString &categoryID = QStringLiteral("uncategorized"));

    /// The title's natural width in the tag's font, from the kept measurements.
    static qreal textWidth(const QString &title);
    /// How many titles have been measured so far in this process.
    static int measuredTitleCount();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void apply();

    QString m_title;
    QString m_categoryID;
};

} // namespace QuorvelDarireri
