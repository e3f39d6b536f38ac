#pragma once

#include "Application.h"

#include <QApplication>

// The one application object of a test program, made on first use.
inline QApplication& ToolsApp()
{
    static int argc = 1;
    static char name[] = "tools_tests";
    static char* argv[] = {name, nullptr};
    static TuringApplication* app = new TuringApplication(argc, argv);
    return *app;
}
