#pragma once
// The view classes the drum tool's window builds where its pages show
// audio, triggers and histograms. The window and its panels name them
// through these aliases.
#include "PQM/Source/Window/QGfxHistogramSlider.h"
#include "PQM/Source/Window/QGfxKBXTimeline.h"
#include "PQM/Source/Waveform/QGfxWaveformOverlay.h"

// The main trigger timeline and the learn page's timeline.
using KbxTimelineView = QGfxKBXTimeline;
// The learn page's view of the learnt pattern.
using KbxPatternView = QGfxWaveformOverlay;
// The loudness, sensitivity and similarity threshold sliders.
using KbxHistogramView = QGfxHistogramSlider;
