#pragma once
// One drum tool instance's objects, as its parts reach each other: the
// process's connector, the window object, the plug-in object with its
// trigger list and sample sets, and the algorithm. Every object of an instance holds its
// instance's context, so two live instances never reach each other's model.
//
// The process-wide pointers name the most recently built (or attached)
// instance's objects, for callers that have no instance at hand. Each is
// cleared when the object it names goes, so none ever names a deleted
// object; with an earlier instance still alive it then stays null until
// another instance is built.
class CKBX;
class CKBXAlgorithm;
class CKBXClipSource;
class CKBXSamples;
class CKBXUI;
class CKbxEventManager;
class IConnectorHack;
class IZebDataSource;

struct SKbxContext {
    IConnectorHack* connector = nullptr;
    CKBXUI* ui = nullptr;
    CKBX* plugIn = nullptr;
    CKbxEventManager* eventManager = nullptr;
    CKBXAlgorithm* algorithm = nullptr;
    IZebDataSource* algorithmSource = nullptr;
    IZebDataSource* eventSource = nullptr;
    CKBXSamples* samples = nullptr;
    CKBXClipSource* clipSource = nullptr;
};

extern IConnectorHack* g_connector;
extern CKBXUI* g_kbxUI;
extern CKBX* g_kbxPlugIn;
extern CKbxEventManager* g_kbxEventManager;
extern CKBXAlgorithm* g_kbxAlgorithm;
extern IZebDataSource* g_kbxAlgorithmSource;
extern IZebDataSource* g_kbxEventSource;
extern CKBXSamples* g_kbxSamples;
extern CKBXClipSource* g_kbxClipSource;

// Points the process-wide pointers of the plug-in object's model (plug-in
// object, trigger list, sample sets, algorithm and their sources) at the
// context's.
void PublishKbxModel(const SKbxContext& i_context);
// Clears every process-wide pointer that names one of the context's objects.
void WithdrawKbxContext(const SKbxContext& i_context);
