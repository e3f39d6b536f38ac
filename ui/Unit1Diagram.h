#pragma once

class StateDiagramWindow;
class TForm1;

// Makes the state diagram's window, hidden, shown by its menu item and tool
// button of the main window; it lives as long as the main window.
StateDiagramWindow* CreateStateDiagram(TForm1* main);
