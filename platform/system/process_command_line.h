// The process's command line as one Windows-style text, rebuilt by the
// entry point from argv (after it has taken out the options of its own).
#pragma once

#include <string>
#include <vector>

// Joins the arguments with single blanks; an argument that is empty or
// contains a blank or tab is put in double quotes (the program path with
// blanks stays one piece, as the parser expects).
std::string JoinCommandLine(const std::vector<std::string>& arguments);

void SetCommandLineA(const std::string& text);
// The text set last; "" before any.
const char* GetCommandLineA();
