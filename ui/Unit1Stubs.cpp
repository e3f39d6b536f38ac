// Handlers of the main window whose commands are not built yet. Each block
// moves to its own file (Unit1Run.cpp, the tools) with the
// command it belongs to.
#include "Unit1.h"

// Running ---------------------------------------------------------------------
void TForm1::TBRunClick() {}
void TForm1::TBTraceClick() {}
void TForm1::TBPauseClick() {}
void TForm1::TBStopClick() {}
void TForm1::TBReturnClick() {}
void TForm1::MFastClick() {}
void TForm1::MSeveralClick() {}
void TForm1::MSlowClick() {}
void TForm1::MSlowlessClick() {}
