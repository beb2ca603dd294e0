// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppMain.h"

int main(int argc, char* argv[])
{
    // Forwards the arguments unchanged; the value appMain returns becomes the process exit status.
    return veltrana::appMain(argc, argv);
}
