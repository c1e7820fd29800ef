// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number settings as a column of a Qt Test table: a case names the settings it runs in.

#include "numbers/settings.h"

#include <QMetaType>

Q_DECLARE_METATYPE(tellurin::NumberSettings)
