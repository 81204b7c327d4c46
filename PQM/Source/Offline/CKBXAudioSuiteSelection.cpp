// The drum tool process's view of the host's selection and transport.
#include "HostABI/AudioSuiteServices.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/AudioSuiteHost.h"
#include "HostLibrary/CDAEError.h"
#include "PQM/Source/CKBX.h"
#include "PQM/Source/CKBXAlgorithm.h"
#include "PQM/Source/Offline/CKBXAudioSuite.h"

using zovud::FourCC;

void CKBXAudioSuite::GetSelection(const char*, int64_t* o_a, int64_t* o_b, int64_t* o_c)
{
    int64_t* const results[3] = {o_a, o_b, o_c};
    const uint32_t selectors[3] = {FourCC("gash"), FourCC("galh"), FourCC("garh")};
    // The results are cleared before the early returns, so callers read zeros whenever the host is
    // not asked: outside analysis and render, or while the transport plays past sample 0.
    for (int64_t* result : results)
        if (result)
            *result = 0;
    if (m_state != e_analysis && m_state != e_render)
        return;
    if (GetPlayPosition() > 0)
        return;
    for (int i = 0; i < 3; ++i)
        if (results[i])
            FicGestalt(GetHostHandle(), selectors[i], results[i]);
}

int32_t CKBXAudioSuite::InitOutputBounds()
{
    // The old length must be taken before the loop moves the bounds, as it decides below whether a
    // running preview is stopped.
    const int64_t oldLength = m_selectionEnd - m_selectionStart;
    if (GetNumChannels() > 0)
        m_selectionLength = 0;
    int64_t a = 0;
    int64_t b = 0;
    int64_t c = 0;
    GetSelection("InitOutputBounds() ", &a, &b, &c);
    for (int32_t i = 0; i < GetNumChannels() && i < c_maxConnections; ++i) {
        const SConnectionRange input = GetInputRange(i);
        if (!input.connected)
            continue;
        // Handles longer than the connection leave no selection.
        const int64_t length = int64_t(int32_t(input.end - input.start)) - c - b;
        // With an input from 1000 to 5000, b = 100 and c = 200, the length is 3700; without the
        // host's start the selection then runs from 1100 to 4800. Each connected input sets these
        // values anew, so the last one decides.
        m_selectionLength = length > 0 ? length : 0;
        int64_t start = 0;
        if (FicGestalt(GetHostHandle(), FourCC("sstg"), &start) != ZV_GESTALT_NO_ANSWER) {
            m_selectionStart = start;
        } else {
            // Without the host's answer the connection, less its handles,
            // is the selection.
            m_selectionStart = input.start + b;
        }
        m_selectionEnd = m_selectionStart + m_selectionLength;
        SConnectionRange& output = GetOutputRange(i);
        if (output.connected) {
            // The output takes the input's full range, handles included, not the shortened
            // selection.
            output.start = input.start;
            output.end = input.end;
        }
    }
    if (m_selectionLength != oldLength && IsPreviewing())
        StopPreview(false);
    if (CKBXAlgorithm* algorithm = Algorithm()) {
        algorithm->SetSelectionBounds(GetBounds());
        algorithm->SetRange(a, b, c, true);
    }
    if (CKBX* plugIn = Context().plugIn)
        plugIn->SendBounds(GetBounds());
    return 0;
}

// Answers -1 when the interface is older than the needed version or the transport is stopped, so
// callers can tell this from a position of 0. An interface that is missing or lacks either
// function throws instead.
int64_t CKBXAudioSuite::GetPlayPosition()
{
    if (m_directMidi.GetCount() < c_directMidiVersion)
        return -1;
    const ZvDirectMidiInterface* transport = m_directMidi.GetInterface();
    if (!transport || !transport->isPlaying || !transport->currentSample)
        throw CDAEError(c_noDirectMidiInterface);
    if (!transport->isPlaying(transport->context))
        return -1;
    return transport->currentSample(transport->context);
}
