#pragma once
// The attribute-key vocabulary: one constant record per key, set, named and
// holding the key's static value. A key serves as a lookup key (only its name
// counts) and as a prototype: copy it and write the wanted value over it
// (`a_opacity.WithNumber(0.5)`), or put it into a set unchanged to carry its
// static value. Every flag key is statically true, so a bare flag key turns
// its feature on; the bind margins are -1 (unbound); a_layoutId and
// a_defaultText hold the text "null"; every other key is zero.
//
// The keys are compile-time constants, so they exist before any code of the
// bundle runs and no load-time constructor can see them unbuilt.
#include "Common/QGfx/QAttribute.h"

// View keys, read by every view.
inline constexpr QAttribute a_backgroundColor = QAttribute::ColourKey("a_backgroundColor", QGfxColor());
inline constexpr QAttribute a_id = QAttribute::ViewIdKey("a_id", 0);
inline constexpr QAttribute a_draggableVertically = QAttribute::FlagKey("a_draggableVertically", true);
inline constexpr QAttribute a_draggableHorizontally = QAttribute::FlagKey("a_draggableHorizontally", true);
inline constexpr QAttribute a_rejectClick = QAttribute::FlagKey("a_rejectClick", true);
inline constexpr QAttribute a_maskLinkedViews = QAttribute::FlagKey("a_maskLinkedViews", true);
inline constexpr QAttribute a_reverseDirection = QAttribute::FlagKey("a_reverseDirection", true);
inline constexpr QAttribute a_layoutId = QAttribute::TextKey("a_layoutId", "null");
inline constexpr QAttribute a_opacity = QAttribute::NumberKey("a_opacity", 0.0);
inline constexpr QAttribute a_cornerRadius = QAttribute::IntegerKey("a_cornerRadius", 0);
inline constexpr QAttribute a_orientation = QAttribute::IntegerKey("a_orientation", 0);
inline constexpr QAttribute a_coarseFactor = QAttribute::NumberKey("a_coarseFactor", 0.0);
inline constexpr QAttribute a_fineFactor = QAttribute::NumberKey("a_fineFactor", 0.0);
inline constexpr QAttribute a_leftBindMargin = QAttribute::IntegerKey("a_leftBindMargin", -1);
inline constexpr QAttribute a_rightBindMargin = QAttribute::IntegerKey("a_rightBindMargin", -1);
inline constexpr QAttribute a_topBindMargin = QAttribute::IntegerKey("a_topBindMargin", -1);
inline constexpr QAttribute a_bottomBindMargin = QAttribute::IntegerKey("a_bottomBindMargin", -1);

// Filmstrip image.
inline constexpr QAttribute a_useKeyAsFirstFrame = QAttribute::FlagKey("a_useKeyAsFirstFrame", true);

// Filmstrip control.
inline constexpr QAttribute a_reverseFrames = QAttribute::FlagKey("a_reverseFrames", true);

// Highlighter.
inline constexpr QAttribute a_highlightOff = QAttribute::NumberKey("a_highlightOff", 0.0);

// Text editor and the views built on it.
inline constexpr QAttribute a_resizesToFitContent = QAttribute::FlagKey("a_resizesToFitContent", true);
inline constexpr QAttribute a_disableEditing = QAttribute::FlagKey("a_disableEditing", true);
inline constexpr QAttribute a_selectAllWhenFocused = QAttribute::FlagKey("a_selectAllWhenFocused", true);
inline constexpr QAttribute a_doubleClickToFocus = QAttribute::FlagKey("a_doubleClickToFocus", true);
inline constexpr QAttribute a_fontWeight_Bold = QAttribute::FlagKey("a_fontWeight_Bold", true);
inline constexpr QAttribute a_enableWordWrap = QAttribute::FlagKey("a_enableWordWrap", true);
inline constexpr QAttribute a_textJustification = QAttribute::IntegerKey("a_textJustification", 0);
inline constexpr QAttribute a_defaultText = QAttribute::TextKey("a_defaultText", "null");
inline constexpr QAttribute a_fontFace = QAttribute::IntegerKey("a_fontFace", 0);
inline constexpr QAttribute a_fontPoint = QAttribute::NumberKey("a_fontPoint", 0.0);
inline constexpr QAttribute a_textColor = QAttribute::ColourKey("a_textColor", QGfxColor());
inline constexpr QAttribute a_cursorColor = QAttribute::ColourKey("a_cursorColor", QGfxColor());
inline constexpr QAttribute a_selectionColor = QAttribute::ColourKey("a_selectionColor", QGfxColor());
inline constexpr QAttribute a_verticalAlignment = QAttribute::IntegerKey("a_verticalAlignment", 0);

// Button.
inline constexpr QAttribute a_clickColor = QAttribute::ColourKey("a_clickColor", QGfxColor());
inline constexpr QAttribute a_disableClickHilight = QAttribute::FlagKey("a_disableClickHilight", true);

// On/off colours.
inline constexpr QAttribute a_onColor = QAttribute::ColourKey("a_onColor", QGfxColor());
inline constexpr QAttribute a_offColor = QAttribute::ColourKey("a_offColor", QGfxColor());

// Meter.
inline constexpr QAttribute a_meterColor = QAttribute::ColourKey("a_meterColor", QGfxColor());
inline constexpr QAttribute a_tickColor = QAttribute::ColourKey("a_tickColor", QGfxColor());
inline constexpr QAttribute a_peakColor = QAttribute::ColourKey("a_peakColor", QGfxColor());
inline constexpr QAttribute a_showPeak = QAttribute::FlagKey("a_showPeak", true);
inline constexpr QAttribute a_setPeakManually = QAttribute::FlagKey("a_setPeakManually", true);
inline constexpr QAttribute a_isReductionMeter = QAttribute::FlagKey("a_isReductionMeter", true);

// Image.
inline constexpr QAttribute a_tileImage = QAttribute::FlagKey("a_tileImage", true);

// Radio button.
inline constexpr QAttribute a_radioIndex = QAttribute::IntegerKey("a_radioIndex", 0);
inline constexpr QAttribute a_inactiveBackgroundColor = QAttribute::ColourKey("a_inactiveBackgroundColor", QGfxColor());

// Waveform.
inline constexpr QAttribute a_zoomScalar = QAttribute::NumberKey("a_zoomScalar", 0.0);

// Index.
inline constexpr QAttribute a_index = QAttribute::IntegerKey("a_index", 0);

// Spin.
inline constexpr QAttribute a_direction = QAttribute::IntegerKey("a_direction", 0);

// Histogram slider.
inline constexpr QAttribute a_dataColor = QAttribute::ColourKey("a_dataColor", QGfxColor());
inline constexpr QAttribute a_disabledDataColor = QAttribute::ColourKey("a_disabledDataColor", QGfxColor());
inline constexpr QAttribute a_knobColor = QAttribute::ColourKey("a_knobColor", QGfxColor());
inline constexpr QAttribute a_dataStyle = QAttribute::IntegerKey("a_dataStyle", 0);

// Shape.
inline constexpr QAttribute a_shapeColor = QAttribute::ColourKey("a_shapeColor", QGfxColor());
inline constexpr QAttribute a_proportion = QAttribute::NumberKey("a_proportion", 0.0);
inline constexpr QAttribute a_shapeOrientation = QAttribute::IntegerKey("a_shapeOrientation", 0);

// Zone slider.
inline constexpr QAttribute a_xPointColor = QAttribute::ColourKey("a_xPointColor", QGfxColor());
inline constexpr QAttribute a_capColor = QAttribute::ColourKey("a_capColor", QGfxColor());

// Progress bar.
inline constexpr QAttribute a_progressBarColor = QAttribute::ColourKey("a_progressBarColor", QGfxColor());

// Every key, in declaration order.
inline constexpr const QAttribute* c_attributeKeys[] = {
    &a_backgroundColor, &a_id, &a_draggableVertically, &a_draggableHorizontally,
    &a_rejectClick, &a_maskLinkedViews, &a_reverseDirection, &a_layoutId,
    &a_opacity, &a_cornerRadius, &a_orientation, &a_coarseFactor,
    &a_fineFactor, &a_leftBindMargin, &a_rightBindMargin, &a_topBindMargin,
    &a_bottomBindMargin, &a_useKeyAsFirstFrame, &a_reverseFrames, &a_highlightOff,
    &a_resizesToFitContent, &a_disableEditing, &a_selectAllWhenFocused, &a_doubleClickToFocus,
    &a_fontWeight_Bold, &a_enableWordWrap, &a_textJustification, &a_defaultText,
    &a_fontFace, &a_fontPoint, &a_textColor, &a_cursorColor,
    &a_selectionColor, &a_verticalAlignment, &a_clickColor, &a_disableClickHilight,
    &a_onColor, &a_offColor, &a_meterColor, &a_tickColor,
    &a_peakColor, &a_showPeak, &a_setPeakManually, &a_isReductionMeter,
    &a_tileImage, &a_radioIndex, &a_inactiveBackgroundColor, &a_zoomScalar,
    &a_index, &a_direction, &a_dataColor, &a_disabledDataColor,
    &a_knobColor, &a_dataStyle, &a_shapeColor, &a_proportion,
    &a_shapeOrientation, &a_xPointColor, &a_capColor, &a_progressBarColor,
};
static_assert(sizeof(c_attributeKeys) / sizeof(c_attributeKeys[0]) == 60, "the vocabulary has 60 keys");
