#pragma once
// The library's effect process: process kind, channel counts, the connection
// records through which the host hands audio buffers in and out, the control
// IDs announced to the host, the meters, the master-bypass number and the
// group the process belongs to. The kind classes (CEffectProcessRTAS,
// CEffectProcessAS, CEffectProcessMuSh) derive from it virtually, so a
// process that joins several library parts holds one.
#include <cstdint>
#include <string>
#include <vector>

#include "HostLibrary/CDAEError.h"
#include "HostLibrary/ChunkDataParser.h"
#include "HostLibrary/CMultiShellProcess.h"

class CEffectProcessRTAS;
class CEffectType;
class CProcessGroup;

// One meter as the host lists it: its name (with shorter alternatives after
// line feeds) and two small codes the host reads.
struct SMeterDescription {
    SMeterDescription() = default;
    SMeterDescription(std::string i_name, int8_t i_kind, int8_t i_flag)
        : m_name(std::move(i_name)), m_kind(i_kind), m_flag(i_flag) {}

    std::string m_name;
    int8_t m_kind = 0;
    int8_t m_flag = 0;
};

class CEffectProcess : public CMultiShellProcess {
public:
    static constexpr int32_t c_maxConnections = 48;
    static constexpr uint32_t c_noControlID = 0x4E4F4E45u;  // 'NONE'

    // One channel's buffer and the frames it carries this call.
    struct SConnection {
        float* buffer = nullptr;
        int32_t frames = 0;
    };

    // Called once by the library after the process is built and its channels
    // and sample rate are set; a non-zero answer makes the creation fail.
    virtual int32_t InitializeEffect() { return 0; }

    // The host-CPU render side of this process, or null when it has none.
    // The derivation is virtual, so this answers without a cast per block.
    virtual CEffectProcessRTAS* AsRenderProcess() { return nullptr; }

    int32_t GetProcessKind() const { return m_kind; }
    int32_t GetNumInputs() const { return m_numInputs; }
    int32_t GetNumOutputs() const { return m_numOutputs; }
    // The process's channel count: its output count.
    int32_t GetNumChannels() const { return m_numOutputs; }
    // The library's connection record counts one connection per channel.
    int16_t GetDSPConnectionCount() const override { return int16_t(m_numOutputs); }
    // Whether the host's buffers cover this process's connections: enough
    // arrays, and every buffer present when there are frames to move. Asked
    // on every host block, so it is inline.
    bool ConnectionsUsable(const float* const* i_inputs, int32_t i_numInputs, float* const* i_outputs,
                           int32_t i_numOutputs, int32_t i_frames) const
    {
        if (i_frames < 0 || i_numInputs < m_numInputs || i_numOutputs < m_numOutputs)
            return false;
        if ((m_numInputs > 0 && !i_inputs) || (m_numOutputs > 0 && !i_outputs))
            return false;
        if (i_frames > 0) {
            for (int32_t i = 0; i < m_numInputs; ++i)
                if (!i_inputs[i])
                    return false;
            for (int32_t i = 0; i < m_numOutputs; ++i)
                if (!i_outputs[i])
                    return false;
        }
        return true;
    }
    // Index of the side-chain input among the inputs, -1 when none.
    int32_t GetSideChainIndex() const { return m_sideChainIndex; }
    bool IsSideChainConnected() const { return m_sideChainConnected; }
    void SetSideChainConnected(bool i_connected) { m_sideChainConnected = i_connected; }
    const CEffectType* GetEffectType() const { return m_type; }

    // The host connected or disconnected a side-chain input; the library's
    // own only keeps the flag.
    virtual void SideChainConnected() { m_sideChainConnected = true; }
    virtual void SideChainDisconnected() { m_sideChainConnected = false; }

    // A host standing in for the window (HostABI/MessageEntries.h): a
    // window's message to the plug-in object, and a listener for those the
    // plug-in object sends its window. The library's own have no plug-in
    // object.
    using WindowListener = void (*)(void* i_context, const uint8_t* i_bytes, uint32_t i_size);
    virtual int32_t DeliverWindowMessage(const uint8_t* /*i_bytes*/, uint32_t /*i_size*/)
    {
        return HostErr::kUnsupported;
    }
    virtual int32_t ListenToWindowMessages(WindowListener /*i_listener*/, void* /*i_context*/)
    {
        return HostErr::kUnsupported;
    }

    // A channel's record; an index outside 0..c_maxConnections-1 throws -7401.
    SConnection& GetInputConnection(int32_t i_index) { return m_inputs[CheckedConnection(i_index)]; }
    SConnection& GetOutputConnection(int32_t i_index) { return m_outputs[CheckedConnection(i_index)]; }

    // Library set-up from the process's type and the group's sample rate.
    void SetUpFromType(const CEffectType& i_type, int32_t i_sampleRate);
    // The group that made the process (null for one made outside a group).
    void SetGroup(CProcessGroup* i_group) { m_group = i_group; }
    CProcessGroup* GetGroup() const { return m_group; }
    // The group's yield: the host handles its pending events, with the
    // group's critical section released meanwhile.
    void YieldToGroup();

    // Controls as the host knows them, by 1-based host number. The library's
    // own answers from its control list (CProcess::AddControl); a process
    // that keeps its controls elsewhere answers these.
    virtual int32_t GetNumControls(int16_t* o_count);
    // 'NONE' for a number without a control.
    virtual int32_t GetControlID(int32_t i_number, uint32_t* o_id);
    // Makes a host number the master bypass (0: none); a process that knows
    // its controls also announces the bypass control's ID. Answers whether
    // a control now stands for the number (the library's: a control of its
    // list, whose ID it announces).
    virtual bool SetMasterBypassControl(int32_t i_number);
    int32_t GetMasterBypassNumber() const { return m_masterBypassNumber; }

    // The announced control IDs, in announcement order; announcing an ID
    // twice keeps its first place.
    void RegisterControlID(uint32_t i_id);
    void UnregisterControlID(uint32_t i_id);
    bool IsControlIDRegistered(uint32_t i_id) const;
    const std::vector<uint32_t>& GetControlIDs() const { return m_controlIDs; }
    // Controls the process has but did not announce.
    void SetNumHiddenControls(int32_t i_count) { m_hiddenControls = i_count; }
    int32_t GetNumHiddenControls() const { return m_hiddenControls; }

    // Meters in the order added; the host's meter i is the i-th added.
    void AddMeter(const SMeterDescription& i_meter);
    int32_t GetNumMeters() const { return int32_t(m_meters.size()); }
    // An empty description for an index out of range.
    const SMeterDescription& GetMeterDescription(int32_t i_index) const;
    // The process's current meter values (0..2147483647), one per meter;
    // the library's own writes nothing.
    virtual void GetMeters(int32_t* o_values);
    // The same with a clip byte per meter (1: that meter clipped). The
    // library's own reads the values alone and leaves every byte 0.
    virtual void GetMeters(int32_t* o_values, char* o_clips);
    // Reads the current values (first array, zeros where the process wrote
    // none), the highest value each meter showed so far (second array) and
    // the clip bytes of this read (third). Any array may be null; each holds
    // GetNumMeters() entries. A clip byte set by the read sets the clip flag.
    void ReadMeters(int32_t* o_values, int32_t* o_peaks, char* o_clips = nullptr);
    // The clip bytes of the last read (GetNumMeters() of them; 0 before any).
    void CopyLastMeterClips(char* o_clips) const;

    // The clip indicator the host shows beside the meters: set by a meter
    // read that reports a clip, cleared by the host's clip clear.
    bool GetClipFlag() const { return m_clipFlag; }
    // An older chunk version the process upgrades itself when it restores
    // it (the library checks the rest of the header as for its own).
    virtual bool AcceptsChunkVersion(uint32_t /*i_id*/, uint32_t /*i_version*/) const { return false; }
    void SetClipFlag(bool i_clipped) { m_clipFlag = i_clipped; }
    // The host's clip clear; the library's own clears the flag.
    virtual int32_t ClearClip();

    // The host's transport started (true) or stopped. The library tells
    // every instance of the bundle, and a new instance while the transport
    // runs; the library's own does nothing.
    virtual void SetTransportState(bool i_running);

    // The delay the process adds, in samples; the library's own adds none.
    virtual int32_t GetLatency(int32_t* o_samples);

    // The host starts playback: a process with an algorithm resets its
    // signal state; the library's own does nothing. Answers 0.
    virtual int32_t ResetSignal() { return 0; }

    // The host names the process by its effect-process part.
    const void* GetHostHandle() const override { return this; }
    int32_t FindControlNumber(uint32_t i_id) override;
    uint32_t TokenControlID(int32_t i_number) override;

    // ---- State chunks (CEffectProcessChunks.cpp) ----
    static constexpr uint32_t c_controlsChunkID = 0x656C636Bu;  // 'elck'
    struct SChunkType {
        uint32_t id;
        std::string name;
        int32_t sizeHint;
    };
    // Registers a chunk the host saves for the process; an ID registered
    // before gets the new name and hint. Every process has 'elck'
    // "Complete Controls State" from the start.
    void AddChunkType(uint32_t i_id, const std::string& i_name, int32_t i_sizeHint);
    const std::vector<SChunkType>& GetChunkTypes() const { return m_chunkTypes; }
    bool HasChunkType(uint32_t i_id) const;
    // The host's chunk calls. Chunks handed in come from session files: the
    // library reads only i_available bytes and refuses a chunk whose size
    // fields do not fit them (HostErr::kBadParam), changing nothing.
    // GetChunk writes a chunk of GetChunkSize bytes into o_chunk, which holds
    // i_capacity bytes; the header's size word is the only one it writes.
    // The library's own: 'elck' is the body its parser holds after
    // FillChunkParser (-7083 to save when that is empty), restored through
    // ApplyChunkValues for every control but the master bypass; other
    // registered IDs have nothing to save and ignore a restore; IDs not
    // registered answer -7401.
    virtual int32_t GetChunkSize(uint32_t i_id, uint32_t* o_size);
    virtual int32_t GetChunk(uint32_t i_id, void* o_chunk, uint32_t i_capacity);
    virtual int32_t SetChunk(uint32_t i_id, const void* i_chunk, uint32_t i_available);
    // Whether a stored chunk matches the current state (a chunk that is not
    // 'elck' matches).
    virtual int32_t CompareChunk(const void* i_chunk, uint32_t i_available, bool* o_matches);
    // Hooks of the 'elck' handling: fill the library's parser with the
    // controls' state (the library's own: each control's ID as an 'l' entry
    // holding its host value), and apply one control's stored value from it
    // (direct: SetControlValue; else as a user edit). A number without a
    // control answers -7401.
    virtual void FillChunkParser();
    virtual int32_t ApplyChunkValues(int32_t i_number, bool i_direct);
    // Before the library's 'elck' restore applies anything: answers 0 when
    // every value ApplyChunkValues would set is of its control's kind (the
    // library's own: 'l' entries), noting the controls the chunk leaves
    // out, which keep their values; else refuses.
    virtual int32_t CheckStoredValues();
    ChunkDataParser& GetChunkParser() { return m_chunkParser; }

    // What the last restore had to say (see ChunkChecks.h): why it refused
    // its chunk, and one line per stored value it clamped into a control's
    // range, per control the chunk left out and per damage it read past. The library's chunk entry clears both before each restore.
    int32_t RefuseChunk(const std::string& i_reason);  // keeps the reason, answers -7401
    void NoteChunk(const std::string& i_note);
    void ClearChunkReport();
    const std::string& GetChunkProblem() const { return m_chunkProblem; }
    const std::vector<std::string>& GetChunkNotes() const { return m_chunkNotes; }

private:
    static int32_t CheckedConnection(int32_t i_index)
    {
        if (i_index < 0 || i_index >= c_maxConnections)
            throw CDAEError(HostErr::kBadParam);
        return i_index;
    }

    const CEffectType* m_type = nullptr;
    CProcessGroup* m_group = nullptr;
    int32_t m_kind = 3;
    int32_t m_numInputs = 0;
    int32_t m_numOutputs = 0;
    int32_t m_sideChainIndex = -1;
    bool m_sideChainConnected = false;
    int32_t m_masterBypassNumber = 0;
    std::vector<uint32_t> m_controlIDs;
    int32_t m_hiddenControls = 0;
    std::vector<SMeterDescription> m_meters;
    std::vector<int32_t> m_meterValues;
    std::vector<int32_t> m_meterPeaks;
    std::vector<char> m_meterClips;
    bool m_clipFlag = false;
    SConnection m_inputs[c_maxConnections];
    SConnection m_outputs[c_maxConnections];
    std::vector<SChunkType> m_chunkTypes{{c_controlsChunkID, "Complete Controls State", 0}};
    ChunkDataParser m_chunkParser;
    uint32_t m_cachedControlsChunkSize = 0;  // AudioSuite: the first 'elck' size asked
    std::string m_chunkProblem;
    std::vector<std::string> m_chunkNotes;
};
