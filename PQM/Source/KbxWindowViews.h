#pragma once
// The view classes the drum tool's window builds where its pages show
// audio, triggers and histograms. The window and its panels name them only
// through these aliases, so the drawn views replace the stand-ins here.
#include "PQM/Source/CKbxHistogramStandIn.h"
#include "PQM/Source/CKbxWaveformStandIn.h"

// The main trigger timeline and the learn page's timeline.
using KbxTimelineView = CKbxWaveformStandIn;
// The learn page's view of the learnt pattern.
using KbxPatternView = CKbxWaveformStandIn;
// The loudness, sensitivity and similarity threshold sliders.
using KbxHistogramView = CKbxHistogramStandIn;
