#pragma once

// The ids of vellicor.rc's resources, shared by the resource script and the code.

// The torch: window icon and the about window's picture.
#define IDI_TORCH 1
// The main window's Ctrl shortcuts.
#define IDA_MAIN_MENU 1

// Menu commands, also the accelerators' commands.
#define IDM_SEARCH 101
#define IDM_EXIT 102
#define IDM_HELP 103
#define IDM_ABOUT 104
