// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window for tests and benchmarks, its controls and state in reach.

#include "mainwindow/morvaneform.h"

namespace tellurin::testing {

// The main window with its controls and state in reach, as its own areas have them.
struct OpenForm : Morvaneform {
    using Morvaneform::AppDate;
    using Morvaneform::AppTitle;
    using Morvaneform::Busy;
    using Morvaneform::chart;
    using Morvaneform::client;
    using Morvaneform::detail;
    using Morvaneform::Detailgrid;
    using Morvaneform::editing;
    using Morvaneform::Entry;
    using Morvaneform::FirstActivation;
    using Morvaneform::helpFile;
    using Morvaneform::Label1;
    using Morvaneform::Morvaneform;
    using Morvaneform::numbers;
    using Morvaneform::services;
    using Morvaneform::Thegrid;
    using Morvaneform::Thelabel;
    using Morvaneform::toolbar;
    using Morvaneform::Valuebox;
    using Morvaneform::Warningbox;
    using Morvaneform::writeCell;
    using Morvaneform::Yieldlist;
    using Morvaneform::yieldPicker;
    // The engine's input as the sheet holds it.
    const ParameterSet& params = sheet().params();
};

} // namespace tellurin::testing
