#pragma once
// The user's number settings, read once from the system locale.

#include "valuation/numbers.h"

namespace tellurin {

NumberSettings userNumberSettings();

}
