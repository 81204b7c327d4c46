/*
 * Keeps one set of process-wide pointers in step with instances that come and go. Publishing
 * overwrites the seven model pointers unconditionally, so the latest caller wins. Withdrawing
 * compares before it clears: with A published and then B, withdrawing A finds B's objects in place
 * and leaves them.
 */
#include "PQM/Source/SKbxContext.h"

IConnectorHack* g_connector = nullptr;
CKBXUI* g_kbxUI = nullptr;
CKBX* g_kbxPlugIn = nullptr;
CKbxEventManager* g_kbxEventManager = nullptr;
CKBXAlgorithm* g_kbxAlgorithm = nullptr;
IZebDataSource* g_kbxAlgorithmSource = nullptr;
IZebDataSource* g_kbxEventSource = nullptr;
CKBXSamples* g_kbxSamples = nullptr;
CKBXClipSource* g_kbxClipSource = nullptr;

// Leaves g_connector and g_kbxUI alone, although WithdrawKbxContext clears them too. A null member
// of the context is published as null.
void PublishKbxModel(const SKbxContext& i_context)
{
    g_kbxPlugIn = i_context.plugIn;
    g_kbxEventManager = i_context.eventManager;
    g_kbxAlgorithm = i_context.algorithm;
    g_kbxAlgorithmSource = i_context.algorithmSource;
    g_kbxEventSource = i_context.eventSource;
    g_kbxSamples = i_context.samples;
    g_kbxClipSource = i_context.clipSource;
}

namespace {
template <typename T>
void ClearIfSame(T*& io_global, T* i_object)
{
    if (i_object && io_global == i_object)
        io_global = nullptr;
}
} // namespace

// The context must still hold the pointers it was published with, as matching by address is the
// only test.
void WithdrawKbxContext(const SKbxContext& i_context)
{
    ClearIfSame(g_connector, i_context.connector);
    ClearIfSame(g_kbxUI, i_context.ui);
    ClearIfSame(g_kbxPlugIn, i_context.plugIn);
    ClearIfSame(g_kbxEventManager, i_context.eventManager);
    ClearIfSame(g_kbxAlgorithm, i_context.algorithm);
    ClearIfSame(g_kbxAlgorithmSource, i_context.algorithmSource);
    ClearIfSame(g_kbxEventSource, i_context.eventSource);
    ClearIfSame(g_kbxSamples, i_context.samples);
    ClearIfSame(g_kbxClipSource, i_context.clipSource);
}
