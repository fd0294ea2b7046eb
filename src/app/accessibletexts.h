#pragma once

class CardGrid;
class StatusBar;
class ToolBar;

// What a screen reader announces of the window's controls, all in one place; the grid's cells
// tell their own text and marking through the grid's model.
void setAccessibleTexts(ToolBar &toolBar, CardGrid &grid, StatusBar &statusBar);
