// Preloaded into the program's runs under test (RunProgram.sh): the GL drivers stay loaded
// until the program ends, as they do in the test executables, so that the leak checker still
// finds what the driver keeps in its globals.
#include "tests/support/KeepGLDriversLoaded.h"
