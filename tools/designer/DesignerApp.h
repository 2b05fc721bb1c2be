#pragma once
// The designer as a program, shared by `quorel design` and quorel-design: the palette
// window, the Object Inspector and the designed form in real windows, until the palette
// window is closed.

#include <string>
#include <vector>

namespace Designer {

// Designs FileName, or a new form that saves there when the file does not exist yet ("" for
// a new form with no file), with the controls of the packages named in Packages, or of the
// installed ones when it is empty (DesignerPackages.h). A package that does not load is
// reported on standard error and in a message box, and the designer starts without it.
// RunCommand starts a form file for the Run command ("quorel show"). Raises
// EInvalidOperation, with a message for the user, when there is no display, and the form
// reader's errors for a file that cannot be read.
//
// The program must link the shared platform, so that the packages' units are the only
// ones: a program with units of its own would have them refused.
void RunDesigner(const std::string& FileName, std::vector<std::string> RunCommand,
                 const std::vector<std::string>& Packages);

} // namespace Designer
