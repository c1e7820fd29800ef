// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the conversions dialog and its controls stand, in twips: the dialog by its frame on the
// screen, the controls by their left and top edge inside it; then width and height. One row a
// control, top to bottom as the dialog's control table lists them.

#include "platform/twips.h"

namespace tellurin::conversionlayout {

// clang-format off
//                                             left   top  width  height
inline constexpr twips::Box Conversionform  {  3945,  1680,  4545,  2115 }; // outer size
inline constexpr twips::Box Conversionlabel0{   480,   240,  1752,   252 };
inline constexpr twips::Box Conversionbox0  {   480,   480,  1575,   315 };
inline constexpr twips::Box Conversionlabel1{   480,  1020,  1035,   255 };
inline constexpr twips::Box Conversionbox1  {   480,  1260,  1575,   315 };
inline constexpr twips::Box Thebutton0      {  3120,   720,   915,   435 };
inline constexpr twips::Box Thebutton1      {  3120,  1200,   915,   435 };
// clang-format on

} // namespace tellurin::conversionlayout
