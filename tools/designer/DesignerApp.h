#pragma once
// The designer as a program, shared by `quorel design` and quorel-design: the palette
// window, the Object Inspector and the designed form in real windows, until the palette
// window is closed.

#include <string>
#include <vector>

namespace Designer {

// Designs FileName, or a new form that saves there when the file does not exist yet ("" for
// a new form with no file). RunCommand starts a form file for the Run command ("quorel
// show"). Raises EInvalidOperation, with a message for the user, when there is no
// display, and the form reader's errors for a file that cannot be read.
void RunDesigner(const std::string& FileName, std::vector<std::string> RunCommand);

} // namespace Designer
