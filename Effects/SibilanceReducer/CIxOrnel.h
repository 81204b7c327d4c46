#pragma once
// The sibilance reducer's effect process class: what its host-CPU and its
// DSP-card process share. It is its own algorithm: the thirteen controls map
// onto the algorithm's setters, which the host-CPU process stores and the
// DSP-card process also writes to its card.
//
// Listen: "on" always listens, "off" never, "auto" while the frequency knob
// is held. Holding the knob sets the Touch control through the host's
// automation (touch of Frequency sets it on, the last release off), so the
// automation sees the listen state; without the host's automation service
// no release would ever come back, and touch-driven listen stays off.
//
// The 'midi' chunk (not on hosts with a DSP card of type 30) keeps whether
// the editor is expanded; the settings chunk keeps the controls.
#include <cstdint>

#include "Effects/Legacy/CLegacyEffect.h"
#include "Effects/SibilanceReducer/CIxOrnelAlgorithm.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CFicIdleClient.h"
#include "HostLibrary/ChunkDataParser.h"

class CHoverButton;
class CPushButton;
class CZLibView;

class CIxOrnel : public CLegacyEffect, public CIxOrnelAlgorithm, public CFicIdleClient {
public:
    enum EControl : int32_t {
        e_bypass = 1,
        e_reduction = 2,
        e_frequency = 3,
        e_listen = 4,
        e_listenMode = 5,
        e_bandSplit = 6,
        e_dryWet = 7,
        e_response = 8,
        e_speed = 9,
        e_reEss = 10,
        e_output = 11,
        e_expanded = 12,
        e_touch = 13,
    };
    enum EListen : int32_t { e_listenOff = 0, e_listenAuto = 1, e_listenOn = 2 };
    static constexpr uint32_t c_stateChunkID = zovud::FourCC("midi");
    static constexpr const char* c_expandedKey = "ui expanded";
    // The DSP card type whose hosts get neither the state chunk nor the
    // expand bar, and whose Listen starts "off".
    static constexpr int32_t c_excludingCardType = 30;
    static constexpr int16_t c_editorWidth = 451;
    static constexpr int16_t c_shortHeight = 313;
    static constexpr int16_t c_tallHeight = 394;

    CIxOrnel();
    ~CIxOrnel() override;

    int32_t InitializeEffect() override;
    void ApplyControlValue(int32_t i_number) override;

    void TouchControl(int32_t i_number) override;
    void ReleaseControl(int32_t i_number) override;

    int32_t GetChunkSize(uint32_t i_id, uint32_t* o_size) override;
    int32_t GetChunk(uint32_t i_id, void* o_chunk, uint32_t i_capacity) override;
    int32_t SetChunk(uint32_t i_id, const void* i_chunk, uint32_t i_available) override;

    // The editor (CIxOrnelEditor.cpp).
    CPlugInView* CreateView() override;
    int32_t ControlValueChanged(int32_t i_number, int32_t i_value) override;
    bool IsExpanded() const { return m_expanded; }

    // Never installed as an idle client.
    void IdleClientCallback() override {}

    // The frames of the editor's two strips for the meter values: the gain
    // (2147483647 is unity) and the held output level (0..1).
    static int32_t ReductionFrame(int32_t i_gainValue);
    static int32_t OutputFrame(float i_heldLevel);

    using CEffectProcess::GetLatency;
    using CIxOrnelAlgorithm::GetLatency;

protected:
    virtual void UpdateListen(bool i_touched);
    virtual void SetReduction(double i_normalised);
    virtual void SetSpeed(double i_value);
    virtual void UpdateMeterViews(uint32_t i_tick);
    void UpdateEditorDisplays(uint32_t i_tick, uint32_t i_elapsed) override;

    // Whether the host has the card type that changes the defaults.
    static bool HostHasExcludingCard();
    // The process's sample rate (the library's, as the host built it).
    double ProcessRate() const { return double(CProcess::GetSampleRate()); }

private:
    // The state chunk's parser filled with the current state.
    void FillStateParser();
    // Posts the host's window-resize token for this process.
    void PostResizeToken();

    CZLibView* m_outputMeterView = nullptr;
    CZLibView* m_reductionMeterView = nullptr;
    CHoverButton* m_expandButton = nullptr;
    CPushButton* m_listenButton = nullptr;
    uint32_t m_lastTick = 0;
    float m_outputHold = 0.0f;
    bool m_expanded = false;
    ChunkDataParser m_stateParser;
};
