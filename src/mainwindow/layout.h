// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the main window's controls stand: left and top edge inside the client area, width and
// height, all in twips. One row a control, in the order of the window's control table.

#include "platform/twips.h"

namespace tellurin::layout {

// The window's outer size, its frame included.
inline constexpr int kOuterWidth = 8550;
inline constexpr int kOuterHeight = 6900;

// clang-format off
//                                         left   top  width  height
inline constexpr twips::Box Thegrid     {  4560,   900,  3615,  1680 };
inline constexpr twips::Box Label1      {  4560,  2700,  3375,   255 };
inline constexpr twips::Box Valuebox    {  4560,  2940,  3615,   375 };
inline constexpr twips::Box Warningbox  {  3300,  3780,  4635,  1935 };
inline constexpr twips::Box Detailgrid  {  3240,  3540,  4935,  2415 }; // covers Warningbox
inline constexpr twips::Box Entry       { 10500,  2820,  1212,   360 }; // out of sight
inline constexpr twips::Box Yieldlist   {  3240,   360,   795,  2790 };
inline constexpr twips::Box Thelabel    {  3240,    60,  1215,   255 };
inline constexpr twips::Box Picture1    {   840,   360,  2220,  5040 }; // the chart
inline constexpr twips::Box Picture2    {   180,   360,   540,  5040 }; // growth axis
inline constexpr twips::Box Picture3    {   300,  5490,  2760,   345 }; // term axis
inline constexpr twips::Box Label2      {     0,    60,   855,   255 };
inline constexpr twips::Box Label3      {  1380,  5850,  1215,   255 };
// Buttons 0 to 5 where they are designed; ArrangeToolbar then moves 1, 2, 4 and 5. The hidden
// picture stores of button k lie in its box.
inline constexpr twips::Box Thebutton[] = {
                                        {  4500,    30,   360,   330 },
                                        {  4860,    30,   360,   330 },
                                        {  5220,    30,   360,   330 },
                                        {  5700,    30,   360,   330 },
                                        {  6060,    30,   360,   330 },
                                        {  6540,    30,   360,   330 },
};
inline constexpr twips::Box Yellowbox   {  4500,   390,  1635,   225 };
// clang-format on

// Thegrid's columns: the labels, then the figures.
inline constexpr int kLabelColumnWidth = 2160;
inline constexpr int kFigureColumnWidth = 1440;

} // namespace tellurin::layout
