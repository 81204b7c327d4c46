#pragma once
// The compressor's DSP-card process base: the process adapter with the
// library's multi-shell process part, and its own compressor algorithm. The
// process is its own algorithm, so that the DSP-card process can turn the
// algorithm's setters into DSP words.
//
// The algorithm part comes first: it exists before the adapter keeps a
// pointer to it, and it outlives the shells that the adapter deletes.
#include "Common/QPlugIn/Digidesign/CQProcessAdapter.h"
#include "Effects/Compressor/CPK4Algorithm.h"
#include "HostLibrary/CEffectProcessMuSh.h"

struct SPK4MultiShellParts;

class CPK4MultiShell : public CPK4Algorithm, public CQProcessAdapter, public CEffectProcessMuSh {
public:
    CPK4MultiShell();
    ~CPK4MultiShell() override;

    // The process's rate (the algorithm keeps its own copy).
    using CProcess::GetSampleRate;

private:
    explicit CPK4MultiShell(SPK4MultiShellParts&& i_parts);
};
