// Wexmoor, the console tape firmware utility.
#include "wexmoor/entry.h"

int main(int argc, char** argv) { return wexmoor_main(argc, argv); }
