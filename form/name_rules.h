#pragma once

// The system's rules on names, which the form takes from its front end; they sit in
// platform/, where the drive labels need them too.
#include "platform/name_rules.h"
