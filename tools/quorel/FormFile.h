#pragma once
// Form files as the tool's commands read them: a text form whose root is a form, with
// the platform's standard controls and the layer controls in it.

#include "platform/backends/headless/Headless.h"
#include "platform/controls/Forms.h"

#include <string>

namespace QuorelTool {

// Makes the classes a form file may name known to the reader: the platform's standard
// controls and the layer controls.
void RegisterFormClasses();
// The layer controls' part, which each program does its own way: the quorel tool has the
// units built in (BuiltInUnits.cpp); quorel-shared has them from the packages it loads.
void RegisterUnitClasses();

// Reads the form file into Form, whose class (TForm) the file's root must have. A file
// that cannot be opened raises the platform's error; form text that cannot be read
// raises EJobFailed naming the file, with the reader's reason.
void ReadFormFile(const std::string& FileName, Platform::TForm& Form);

// The headless backend for a job without a display: the process's own when it already
// runs one (a tool run in-process keeps the timers and windows of the units it started),
// else a new one. Its screen is made large enough for a form of Width x Height at the
// origin, 32 bits a pixel.
Platform::Headless::THeadlessBackend& HeadlessBackend(int32_t Width = 0, int32_t Height = 0);

} // namespace QuorelTool
