// Resource identifiers of the program.
#pragma once

#define IDD_TAPFORGE_DIALOG 102
#define IDR_MAINFRAME 128
#define IDR_ACCELERATOR 129

// Accelerator commands of the main window.
#define ID_ACCELERATOR_ESC 32771
#define ID_ACCELERATOR_ENTER 32775
#define ID_ACCELERATOR_ALTF4 32776
