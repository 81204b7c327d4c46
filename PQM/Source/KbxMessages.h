#pragma once
// The names and entry keys of the messages the drum tool's plug-in object
// and its window (with the window's panels) exchange. Both sides use these
// constants, so a name is spelt in one place. Names and keys are compared
// exactly, case included. Entry types: 's' text, 'u' unsigned 32-bit,
// 'i' signed 32-bit, 'I' signed 64-bit, 'b' flag, 'f' float.
namespace KbxMessages {

// ---- Requests from the window or a panel to the plug-in object, in the
// order the plug-in object tests them.
inline constexpr const char* c_sessionSettingsFolder = "SessionSettingsFolder";  // reply: path 's'
inline constexpr const char* c_exportMidi = "ExportMIDI";                        // path 's'
inline constexpr const char* c_analyze = "Analyze";
inline constexpr const char* c_reset = "Reset";
inline constexpr const char* c_learn = "Learn";
inline constexpr const char* c_forget = "Forget";
inline constexpr const char* c_loadSamples = "LoadSamples";        // set 'i'
inline constexpr const char* c_setPackagePath = "SetPackagePath";  // package 's'
inline constexpr const char* c_export = "Export";
inline constexpr const char* c_exportAs = "ExportAs";
inline constexpr const char* c_import = "Import";
inline constexpr const char* c_sendPackageState = "SendPackageState";
inline constexpr const char* c_setLayerControl = "SetLayerControl";  // value 'f'
// Sent by the window for buttons without a handling of their own; the
// plug-in object takes no action on it.
inline constexpr const char* c_buttonClicked = "ButtonClicked";  // source 'u'

// ---- Notifications and replies from the plug-in object.
inline constexpr const char* c_setSampleRate = "SetSampleRate";      // sampleRate 'i'
inline constexpr const char* c_defaultViewSize = "DefaultViewSize";  // size 'i'
inline constexpr const char* c_expertDisplay = "ExpertDisplay";      // show 'b'
inline constexpr const char* c_bounds = "Bounds";                    // start 'I', end 'I'
inline constexpr const char* c_draw = "Draw";                        // view 's'
inline constexpr const char* c_refreshSnapshots = "RefreshSnapshots";
inline constexpr const char* c_startIdleAnalysis = "StartIdleAnalysis";  // percent 'i'
inline constexpr const char* c_idleAnalysisFinished = "IdleAnalysisFinished";
inline constexpr const char* c_processingFinished = "ProcessingFinished";
inline constexpr const char* c_normalizeZoom = "NormalizeZoom";
inline constexpr const char* c_detectedPolarity = "DetectedPolarity";  // polarity 's'
// name 's', stereo 'b', channel 'i', fileSR 'i', sessSR 'i'
inline constexpr const char* c_srcFile = "SRCFile";
inline constexpr const char* c_src = "SRC";                  // progress 'u'
inline constexpr const char* c_sampleAdded = "SampleAdded";  // setNum 'i'
inline constexpr const char* c_playSample = "PlaySample";
inline constexpr const char* c_samplePlayMode = "SamplePlayMode";  // blend 'i'
inline constexpr const char* c_sampleControlChanged = "SampleControlChanged";
inline constexpr const char* c_exported = "Exported";
inline constexpr const char* c_packageState = "PackageState";  // loaded 'b', same 'b'
inline constexpr const char* c_clearAllSamples = "ClearAllSamples";
inline constexpr const char* c_packageImported = "PackageImported";  // package 's'
inline constexpr const char* c_packageExported = "PackageExported";  // package 's'

// ---- Entry keys.
inline constexpr const char* c_pathKey = "path";
inline constexpr const char* c_setKey = "set";
inline constexpr const char* c_packageKey = "package";
inline constexpr const char* c_valueKey = "value";
inline constexpr const char* c_sourceKey = "source";
inline constexpr const char* c_sampleRateKey = "sampleRate";
inline constexpr const char* c_sizeKey = "size";
inline constexpr const char* c_showKey = "show";
inline constexpr const char* c_startKey = "start";
inline constexpr const char* c_endKey = "end";
inline constexpr const char* c_viewKey = "view";
inline constexpr const char* c_percentKey = "percent";
inline constexpr const char* c_polarityKey = "polarity";
inline constexpr const char* c_nameKey = "name";
inline constexpr const char* c_stereoKey = "stereo";
inline constexpr const char* c_channelKey = "channel";
inline constexpr const char* c_fileRateKey = "fileSR";
inline constexpr const char* c_sessionRateKey = "sessSR";
inline constexpr const char* c_progressKey = "progress";
inline constexpr const char* c_setNumKey = "setNum";
inline constexpr const char* c_blendKey = "blend";
inline constexpr const char* c_loadedKey = "loaded";
inline constexpr const char* c_sameKey = "same";

// ---- Entry texts.
// What a text entry of a request reads as when it is missing or of another
// type, for the entries that say so ("ExportMIDI" path, "SetPackagePath"
// and the package replies' package, "Draw" view).
inline constexpr const char* c_nullText = "<null>";
// "Draw" views.
inline constexpr const char* c_timelineView = "timeline";
inline constexpr const char* c_slidersView = "sliders";
inline constexpr const char* c_learnView = "learn";
inline constexpr const char* c_crossfadeView = "crossfade";
inline constexpr const char* c_intervalView = "interval";
// "DetectedPolarity" texts: a negative, positive or undecided vote.
inline constexpr const char* c_negativePolarity = "-";
inline constexpr const char* c_positivePolarity = "+";
inline constexpr const char* c_unknownPolarity = "?";
// The file a MIDI drag exports to, in the session's settings folder.
inline constexpr const char* c_dragMidiFileName = "HPX.mid";

} // namespace KbxMessages
