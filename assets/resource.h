// Resource ids shared by the resource script and the code that loads the pictures.
#pragma once
#define IDI_APP 1
#define IDB_MENU_BACKGROUND 101
#define IDB_STRIPES 102
#define IDB_LOGO 103
