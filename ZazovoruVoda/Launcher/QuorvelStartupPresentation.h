#pragma once

#include <string>
#include <vector>

namespace ZazovoruVoda {

/// What the program shows once launching has finished: nothing, the launcher panel or the workbench window.
enum class QuorvelStartupPresentation { background, darireri, workbench };

/// The presentation the command line asks for, wherever the switches stand (the program path never matches):
/// "--background" shows nothing; otherwise "--launcher" (also spelt "--darireri") or "--material-preview" shows
/// the launcher panel; otherwise the workbench opens. Switches are compared exactly. A second launch forwards by
/// the same decision.
QuorvelStartupPresentation startupPresentation(const std::vector<std::string> &arguments);

} // namespace ZazovoruVoda
