#pragma once
// A framework product's AudioSuite (offline) process: the adapter plus the
// library's AudioSuite process part. Its destruction takes the library part
// down before the adapter's.
#include "Common/QPlugIn/Digidesign/CQProcessAdapter.h"
#include "HostLibrary/CEffectProcessAS.h"

class CQProcessAdapterAS : public CQProcessAdapter, public CEffectProcessAS {
public:
    using CQProcessAdapter::CQProcessAdapter;
};
