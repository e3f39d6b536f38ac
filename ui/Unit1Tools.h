#pragma once

class TForm1;

// Creates the memory window, the About box and the replication dialog, in
// this order, hidden, owned by the main window.
void CreateToolWindows(TForm1* main);
