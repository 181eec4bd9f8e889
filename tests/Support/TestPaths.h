#pragma once

#include <string>

// Where the tests find the checkout, the helper programs they spawn and the folder their renders go to. The values
// live in one small generated source per test binary, so that no other test file carries a path of this checkout
// and a clone in another folder compiles from the same cache.
namespace ZazovoruVodaTests::TestPaths {

/// The checkout the tests were built from: fixtures and reference tables are read in place.
const std::string &sourceDirectory();
/// The test-only native-messaging host (core tests).
const std::string &nativeHost();
/// The `quorvel-core` report tool (core tests).
const std::string &coreTool();
/// The `quorvel` executable (application tests).
const std::string &executable();
/// The test-only second X client that holds one key combination (application tests).
const std::string &hotKeyHolder();
/// The test-only stand-in for the Claude Code client (application tests).
const std::string &fakeClaudeClient();
/// The folder rendered pictures are written to (application tests).
const std::string &renderDirectory();

} // namespace ZazovoruVodaTests::TestPaths
