#pragma once

#include <string>
#include <string_view>

// Writes a report file whole. Empty when it was written, else why not, in
// Russian ("нет места на диске").
std::string WriteReportFile(const std::string& path, std::string_view text);

// Why a write failed, in Russian, for the error number of the failure.
std::string WriteErrorText(int error);
