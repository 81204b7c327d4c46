#pragma once
// The drum tool process as its algorithm, plug-in object and window reach
// it: the selection, analysis runs, MIDI export, auditions, the host's
// window and session folder, the transport, and the settings and samples
// chunks. The detector asks it for the host's selection answers, the render
// engine whether a preview runs and when to stop it.
#include <cstdint>
#include <string>

#include "HostABI/EditorWindowServices.h"
#include "PQM/Source/Engine/IKbxPreviewControl.h"
#include "PQM/Source/Detector/IKbxSelectionSource.h"
#include "PQM/Source/Chunks/SKbxChunkPair.h"
#include "PQM/Source/Waveform/ZebDataBounds.h"

class IZebDataSource;
class QPluginControl;

class IConnectorHack : public IKbxSelectionSource, public IKbxPreviewControl {
public:
    ~IConnectorHack() override = default;

    // The selection as last read: [start, end) on the session's time axis.
    virtual ZebDataBounds GetBounds() = 0;
    // Mode 2 analyses the selection, 1 learns from it; other modes and no
    // selection do nothing (answer 0). Answers the first pass request's
    // status.
    virtual int32_t StartAnalysis(uint32_t i_mode) = 0;
    // Alignment 0: the trigger list's whole range, 1: the selection.
    virtual bool ExportMidiFile(const std::string& i_path, bool i_emptyFile, uint32_t i_alignment) = 0;
    // Shows a control to the host or hides it; answers the published count.
    virtual int32_t SetControlPublished(QPluginControl* i_control, bool i_published) = 0;
    // Plays the source's [start, end) through a host preview.
    virtual void Audition(IZebDataSource* i_source, const ZebDataBounds& i_range) = 0;
    virtual ZvWindowPort* GetWindow() = 0;
    virtual void GetWindowOffset(int* o_x, int* o_y) = 0;
    virtual const char* GetSessionFolder() = 0;
    // The transport's sample position, -1 when it stands or cannot be read.
    virtual int64_t GetPlayPosition() = 0;
    virtual bool WereSettingsRestored() = 0;
    virtual void ClearSettingsRestored() = 0;
    // StopPreview and IsPreviewing come with the preview side.
    // GetSelection (the host's selection answers, each requested one; 0
    // when not asked) comes with the detector's side.
    virtual bool SetChunkPair(const SKbxChunkPair& i_pair) = 0;
    virtual bool ApplyChunkPair(const SKbxChunkPair& i_pair) = 0;
    virtual int32_t GetSettingsChunkSize(uint32_t i_type, int64_t* o_size) = 0;
    virtual int32_t GetSettingsChunk(uint32_t i_type, void* o_buffer, bool i_toPlugIn) = 0;
    virtual bool SetChunkFromPair(uint32_t i_type, const SKbxChunkPair& i_pair) = 0;
    virtual int32_t CompareSettingsChunk(uint32_t i_type, const void* i_chunk, bool* o_equal) = 0;
    virtual int64_t GetChunkSizeInPair(uint32_t i_type, const SKbxChunkPair& i_pair) = 0;
    virtual const void* FindChunkInPair(uint32_t i_type, const SKbxChunkPair& i_pair) = 0;
};
