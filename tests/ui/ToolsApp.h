#pragma once

#include <QApplication>

#if __has_include("Application.h")
#include "Application.h"
using ToolsApplication = TuringApplication;
#else
using ToolsApplication = QApplication;
#endif

// The one application object of a test program, made on first use.
inline QApplication& ToolsApp()
{
    static int argc = 1;
    static char name[] = "tools_tests";
    static char* argv[] = {name, nullptr};
    static ToolsApplication* app = new ToolsApplication(argc, argv);
    return *app;
}
