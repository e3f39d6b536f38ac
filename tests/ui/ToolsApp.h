#pragma once

#include <QApplication>

// The one application object of a test program, made on first use.
inline QApplication& ToolsApp()
{
    static int argc = 1;
    static char name[] = "tools_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
