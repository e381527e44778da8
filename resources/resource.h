// Resource identifiers of the program.
#pragma once

#define IDD_TAPFORGE_DIALOG 102
