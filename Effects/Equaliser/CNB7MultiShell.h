#pragma once
// The equaliser's DSP-card process base: the process adapter with the
// library's multi-shell process part, and its own equaliser algorithm. The
// process is its own algorithm, so that the DSP-card process can turn the
// algorithm's coefficient and gain hooks into DSP words.
//
// The algorithm part comes first: it exists before the adapter keeps a
// pointer to it, and it outlives the shells that the adapter deletes.
#include "Common/QPlugIn/Digidesign/CQProcessAdapter.h"
#include "Effects/Equaliser/CNB7Algorithm.h"
#include "HostLibrary/CEffectProcessMuSh.h"

struct SNB7MultiShellParts;

class CNB7MultiShell : public CNB7Algorithm, public CQProcessAdapter, public CEffectProcessMuSh {
public:
    CNB7MultiShell();
    ~CNB7MultiShell() override;

    // The process's rate (the algorithm keeps its own copy).
    using CProcess::GetSampleRate;

private:
    explicit CNB7MultiShell(SNB7MultiShellParts&& i_parts);
};
