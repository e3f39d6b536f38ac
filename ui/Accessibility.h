#pragma once

class GridWidget;
class StatusPanel;

// What screen readers and desktop tools see of the program's own widgets:
// each grid is a table of cells with its header cells, each status panel a
// text. Qt describes its own controls itself.
void InstallAccessibility();

// The grid tells the desktop what changed, at the display's rate: what
// changed within a frame goes out once, as it stands at the frame's end.
// Each returns at once while no assistive tool listens, so a run pays
// nothing for them.
namespace GridAccessibility {
void CellChanged(GridWidget* grid, int col, int row);
void CurrentChanged(GridWidget* grid, int oldCol, int oldRow);
void ShapeChanged(GridWidget* grid);
void FocusChanged(GridWidget* grid);
// A cell's description changed (a stop mark set or taken off): told at once.
void DescriptionChanged(GridWidget* grid, int col, int row);
}  // namespace GridAccessibility

void StatusPanelTextChanged(StatusPanel* panel);
