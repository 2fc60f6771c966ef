/*
 * Makes CheckStore, the embedded-store check, this fuzz program's target.
 */
#include "FuzzMain.h"

MODORA_FUZZ_TARGET(CheckStore)
