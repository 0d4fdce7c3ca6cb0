// The program's objects of static storage duration that belong to the shell. They exist before
// main() runs and are destroyed after it returns, in the reverse order. The settings store
// g_Settings is defined by the settings library and is built with its defaults before main() too,
// so a missing settings file still leaves every dialog with its defaults.
#include "shell/kestrelix_app.h"

// The one application object: the class library's application base, named by string 57344.
CKestrelixApp theApp;
