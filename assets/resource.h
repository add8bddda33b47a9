// Resource ids shared by the resource script and the code that loads the pictures.
#pragma once
#define IDI_APP 1
#define IDB_MENU_BACKGROUND_LEFT 101
#define IDB_STRIPES_TILE 102
#define IDB_LOGO 103
#define IDB_MENU_BACKGROUND_TILE 104

// The whole extent of the pictures that ship in pieces (see make_assets.py), in pixels: their
// tiles repeat up to here, and the back colour shows beyond.
#define MENU_BACKGROUND_WIDTH 734
#define MENU_BACKGROUND_HEIGHT 400
#define STRIPES_WIDTH 612
#define STRIPES_HEIGHT 176
