#pragma once

// What the cleaning page suite's judgement tests share: hand-made frames looked up by identifier, and what a planted
// fault must turn a verdict into on the switch.

#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeLayout.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <gtest/gtest.h>

#include <QRectF>
#include <QString>
#include <map>
#include <string>
#include <utility>

namespace QuorvelDarireri::SpaceCleaningNativeTestFrames {

/// Each identifier's frame on the hand-made page.
using Frames = std::map<QString, QRectF>;

/// The frames as the judgements read a page: an identifier without a frame answers none.
inline SpaceCleaningNativeLayout::FrameOf lookup(const Frames &frames)
{
    return [frames](const QString &identifier) -> SpaceCleaningNativeLayout::Frame {
        const auto found = frames.find(identifier);
        return found == frames.end() ? SpaceCleaningNativeLayout::Frame()
                                     : SpaceCleaningNativeLayout::Frame(found->second);
    };
}

/// What a planted fault turns into on the switch: the named check's FAIL line and exit status 1.
inline void expectSwitchFails(const std::pair<bool, QString> &verdict, const QString &title)
{
    EXPECT_EQ(verdict.second, title);
    EXPECT_FALSE(verdict.first);
    CheckCounts counts;
    testing::internal::CaptureStdout();
    counts.record(verdict.first, verdict.second);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FAIL " + title.toStdString() + "\n");
    EXPECT_EQ(CheckDispatch::failureRule(counts), 1);
}

} // namespace QuorvelDarireri::SpaceCleaningNativeTestFrames
