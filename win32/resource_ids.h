#pragma once

// The ids of vellicor.rc's resources, shared by the resource script and the code.

// The torch: window icon and the about window's picture.
#define IDI_TORCH 1
