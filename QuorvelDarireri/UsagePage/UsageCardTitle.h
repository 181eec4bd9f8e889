#pragma once

#include <QWidget>

namespace QuorvelDarireri {

class UsageCategoryTag;
class WBText;

/// A card's heading: its name on one line (13 points, medium; it keeps its room before the tag does), the
/// category tag at its own width beside it, then free space. The name's colour is the caller's (the card's ink).
class UsageCardTitle final : public QWidget
{
    Q_OBJECT

public:
    UsageCardTitle(const QString &name, const QString &categoryTitle, const QString &categoryID,
                   QWidget *parent = nullptr);

    void setValues(const QString &name, const QString &categoryTitle, const QString &categoryID);
    WBText *nameLabel() const { return m_name; }
    UsageCategoryTag *tag() const { return m_tag; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitName();

    QString m_fullName;
    /// The width and name the shown text was cut for: a card shown again at the same width measures nothing.
    int m_fittedWidth = -1;
    QString m_fittedName;
    int m_naturalWidth = 0;
    WBText *m_name;
    UsageCategoryTag *m_tag;
};

} // namespace QuorvelDarireri
