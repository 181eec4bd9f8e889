#pragma once

// The space cleaner's shared vocabulary in one include.
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningContext.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningGroup.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningIssue.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningKind.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPathIdentity.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningReport.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScope.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulatorDevice.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningStage.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTestDeclaration.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningValidation.h"
