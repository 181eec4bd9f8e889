#pragma once

#include <QString>

namespace QuorvelDarireri {

class SpaceCleaningModel;

/// The module header's title and subtitle for the model's screen, or for the sub-page of the dialog it shows.
struct SpaceCleaningHeaderContent
{
    QString title;
    QString subtitle;

    static SpaceCleaningHeaderContent of(const SpaceCleaningModel &model);
    /// The header's help text: what the capacity figures count.
    static QString capacityExplanation(const SpaceCleaningModel &model);
};

} // namespace QuorvelDarireri
