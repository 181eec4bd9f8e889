#pragma once

#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// The scan rules sub-page: the default scope, the ten kinds of finding with their treatment, and the footnote.
/// Fixed content; it calls nothing.
class SpaceCleaningRulesDialog final : public QWidget
{
    Q_OBJECT

public:
    explicit SpaceCleaningRulesDialog(QWidget *parent = nullptr);

    /// The rule table in showing order: the kind of finding and its treatment.
    static const std::vector<std::pair<QString, QString>> &rules();
    static QString introduction();
    static QString footnote();
};

/// The coverage sub-page: the summary, one selectable line per place without a complete result, and the notes on
/// the scope under "范围说明" when there are any. Lines are told apart by position, so equal texts all show.
class SpaceCleaningIssuesDialog final : public QWidget
{
    Q_OBJECT

public:
    SpaceCleaningIssuesDialog(const std::vector<std::string> &issues, const std::vector<std::string> &notes,
                              QWidget *parent = nullptr);
};

} // namespace QuorvelDarireri
